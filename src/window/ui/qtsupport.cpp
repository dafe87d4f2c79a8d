// What needs Qt Gui only, so that flarecal-cli's painting module uses it without Qt Widgets (the
// functions that take a widget are in qtwidgetsupport.cpp).
#include "window/ui/qtsupport.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include "window/text.h"
#include "window/linepixels.h"

namespace flarecal {

int ScreenMetrics::PixelsX(double twips) const { return ToPixel(twips, twipsPerPixelX); }
int ScreenMetrics::PixelsY(double twips) const { return ToPixel(twips, twipsPerPixelY); }
int ScreenMetrics::TwipsX(double pixels) const { return static_cast<int>(std::lround(pixels * twipsPerPixelX)); }
int ScreenMetrics::TwipsY(double pixels) const { return static_cast<int>(std::lround(pixels * twipsPerPixelY)); }

QRect ScreenMetrics::Pixels(const TwipRect &rect) const
{
    const int left = PixelsX(rect.left);
    const int top = PixelsY(rect.top);
    // Both edges land on the pixel grid, so neighbouring controls keep their distances.
    return {left, top, PixelsX(rect.Right()) - left, PixelsY(rect.Bottom()) - top};
}

ScreenMetrics MetricsOf(const QScreen *screen)
{
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return {};
    }
    return {1440.0 / screen->logicalDotsPerInchX(), 1440.0 / screen->logicalDotsPerInchY(), screen->devicePixelRatio()};
}

QFont QtFont(const Font &font)
{
    QFont qfont;
    if (font.name == "Courier New") {
        qfont.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
        qfont.setStyleHint(QFont::Monospace);
        qfont.setFixedPitch(true);
    } else if (font.name == "MS Sans Serif") {
        qfont.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        qfont.setStyleHint(QFont::SansSerif);
    } else if (font.name == "Times New Roman") {
        qfont.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
        qfont.setStyleHint(QFont::Serif);
    } else {
        qfont.setFamily(ToQString(font.name));
    }
    qfont.setPointSizeF(font.points);
    qfont.setBold(font.bold);
    return qfont;
}

QPalette FixedPalette(const QColor &background)
{
    // The light palette of Qt's Fusion style on a system without a theme, written out: the
    // style's own palette follows the platform theme. Active (also inactive) and disabled.
    struct RoleColours {
        QPalette::ColorRole role;
        QRgb active;
        QRgb disabled;
    };
    static constexpr RoleColours kLight[] = {
        {QPalette::WindowText, 0xff000000, 0xffbebebe},      {QPalette::Button, 0xffefefef, 0xffefefef},
        {QPalette::Light, 0xffffffff, 0xffffffff},           {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
        {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},            {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
        {QPalette::Text, 0xff000000, 0xffbebebe},            {QPalette::BrightText, 0xffffffff, 0xffffffff},
        {QPalette::ButtonText, 0xff000000, 0xffbebebe},      {QPalette::Base, 0xffffffff, 0xffefefef},
        {QPalette::Shadow, 0xff767676, 0xffb1b1b1},          {QPalette::Highlight, 0xff308cc6, 0xff919191},
        {QPalette::HighlightedText, 0xffffffff, 0xffffffff}, {QPalette::Link, 0xff0000ff, 0xff0000ff},
        {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},     {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
        {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},     {QPalette::ToolTipText, 0xff000000, 0xff000000},
        {QPalette::PlaceholderText, 0x80000000, 0x80000000},
    };
    // Every role is set, so that children take all of them over the palettes a platform theme
    // gives to classes of widgets (fields, buttons).
    QPalette colours;
    for (const RoleColours &entry : kLight) {
        const QColor active = QColor::fromRgba(entry.active);
        colours.setColor(QPalette::Active, entry.role, active);
        colours.setColor(QPalette::Inactive, entry.role, active);
        colours.setColor(QPalette::Disabled, entry.role, QColor::fromRgba(entry.disabled));
    }
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Window, background);
    }
    return colours;
}

QString ToQString(std::string_view text)
{
    const std::u32string characters = TextCharacters(text);
    return QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()));
}

std::string FromQStringName(const QString &name)
{
    const bool latin1 = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    return latin1 ? name.toLatin1().toStdString() : name.toUtf8().toStdString();
}

std::string FromQString(const QString &text) { return text.toLatin1().toStdString(); }

std::string SystemFileName(const QString &path) { return QFile::encodeName(path).toStdString(); }

QString ShownFileName(std::string_view bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace flarecal
