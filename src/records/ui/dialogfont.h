#pragma once
// The font of the dialogs' captions, labels, fields and buttons: a sans-serif face metrically
// close to the 8.25-point system font the layouts in twips were designed for.

#include <QFont>
#include <QStringList>

namespace flarecal {

inline QFont DialogFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

}  // namespace flarecal
