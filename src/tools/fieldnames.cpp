/*
 * Translates between what a user types for a field and its index. Lookup tries a number first,
 * then captions in ascending index order; the error text and the reverse lookup strip colons the
 * same way, so names compare alike in every direction.
 */
#include "tools/fieldnames.h"

#include <algorithm>
#include <cctype>

#include "model/fieldtext.h"

namespace flarecal {
namespace {

std::string WithoutColon(std::string_view caption)
{
    if (!caption.empty() && caption.back() == ':') {
        caption.remove_suffix(1);
    }
    return std::string(caption);
}

bool SameName(std::string_view a, std::string_view b)
{
    // The size test comes first because std::equal reads as many characters of b as a has. The
    // casts matter since toupper is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<int> FindField(const FieldSet &fields, std::string_view name)
{
    name = Trim(name);
    if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // Two digits at most keeps stoi from overflowing: "07" gives 7, "007" gives nothing.
        if (name.size() > 2) {
            return std::nullopt;
        }
        const int index = std::stoi(std::string(name));
        return index < kCommentField ? std::optional<int>(index) : std::nullopt;
    }
    for (int i = 0; i < kCommentField; ++i) {
        // FLA and FTA are captions of their own families, so the current caption counts too.
        const bool named = SameName(name, WithoutColon(DefaultCaption(i))) ||
                           (!IsLengthField(i) && SameName(name, WithoutColon(fields.Caption(i))));
        if (named) {
            return i;
        }
    }
    return std::nullopt;
}

std::string UnknownFieldText(const FieldSet &fields, std::string_view name)
{
    const std::string_view trimmed = Trim(name);
    // Expects a name FindField has already refused. If several segments show EXP, the first one's
    // plain name is suggested.
    for (int i = 0; i < kCommentField; ++i) {
        if (IsLengthField(i) && SameName(trimmed, WithoutColon(fields.Caption(i)))) {
            return "'" + std::string(trimmed) + "' is the flare label of the length field " +
                   WithoutColon(DefaultCaption(i)) + "; name that field " + WithoutColon(DefaultCaption(i));
        }
    }
    return "no field is called '" + std::string(name) + "'";
}

std::string FieldName(const FieldSet &fields, int index)
{
    return WithoutColon(IsLengthField(index) ? DefaultCaption(index) : std::string_view(fields.Caption(index)));
}

}  // namespace flarecal
