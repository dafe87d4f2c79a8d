#pragma once
// What the dialogs share: their font, and the conversion of the core's single-byte texts.

#include <QFont>
#include <QString>
#include <QStringList>

#include <string_view>

namespace flarecal {

/// The font of the dialogs' labels, fields and buttons: a sans-serif face metrically close to
/// the 8.25-point system font that the layouts in twips were designed for.
inline QFont DialogFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

/// A text of the core (ISO 8859-1) for display.
inline QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace flarecal
