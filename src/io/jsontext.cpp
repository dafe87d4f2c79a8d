/*
 * Builds JSON text by appending to one string, with nlohmann-json doing the escaping.
 */
#include "io/jsontext.h"

#include <nlohmann/json.hpp>

#include "io/utf8text.h"

namespace flarecal::json {

std::string Quote(std::string_view utf8)
{
    return nlohmann::json(std::string(utf8)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string QuoteLatin1(std::string_view text) { return Quote(Utf8FromLatin1(text)); }

Object &Object::Raw(std::string_view key, std::string_view value)
{
    // Text() adds the closing brace; a=1, then b=2 leaves {"a":1,"b":2 here.
    m_text += m_text.empty() ? "{" : ",";
    m_text += Quote(key);
    m_text += ':';
    m_text += value;
    return *this;
}

}  // namespace flarecal::json
