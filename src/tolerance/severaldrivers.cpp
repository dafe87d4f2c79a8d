/*
 * Replaces the design's driver by one equivalent to several. All typing happens on copies, which
 * are moved back only at the end, so a rejected value leaves the caller's fields and rules
 * untouched.
 */
#include "tolerance/severaldrivers.h"

#include "model/fieldtext.h"
#include "tools/typedentry.h"

namespace flarecal::tolerance {

bool TypeSeveralDrivers(FieldSet &fields, RuleState &rules, int count, Wiring wiring, std::string &error)
{
    if (count == 1) {
        return true;
    }
    const auto combined = CombineDrivers(fields, count, wiring, error);
    if (!combined) {
        return false;
    }
    FieldSet typed = fields;
    RuleState typedRules = rules;
    for (std::size_t i = 0; i < combined->values.size(); ++i) {
        // Relies on the combined values standing in the order of the field indices from SD on.
        const int index = field::SD + static_cast<int>(i);
        const TypedEntry entry = TypeIntoField(typed, typedRules, index, TypedText(combined->values[i]));
        if (entry.rejected) {
            error = entry.message + " (" + combined->description + ")";
            return false;
        }
    }
    const std::string note = " (" + combined->description + ")";
    std::string comment(Trim(typed.Text(kCommentField)));
    if (comment.size() + note.size() > kCommentLength) {
        // The note is kept whole and the comment's own text gives way, down to nothing if need be.
        comment.resize(kCommentLength > note.size() ? kCommentLength - note.size() : 0);
        comment = std::string(Trim(comment));
    }
    typed.SetText(kCommentField, comment.empty() ? combined->description : comment + note);
    fields = std::move(typed);
    rules = std::move(typedRules);
    return true;
}

}  // namespace flarecal::tolerance
