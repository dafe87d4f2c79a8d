#pragma once
// Texts between the driver library and Qt, for the driver windows: UTF-8 both ways.

#include <string>
#include <string_view>

#include <QString>

namespace flarecal::utf8text {

// Drivers keep their texts in UTF-8, as data sheets and exchange files have them (the record
// file's texts are single bytes; these are not).
inline QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string Utf8(const QString &text) { return text.toStdString(); }

}  // namespace flarecal::utf8text
