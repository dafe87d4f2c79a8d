#pragma once
// The design the Python module works on: the fields as the input window shows them, with the
// horn segment rules run after every change, and where it came from.

#include <map>
#include <string>
#include <vector>

#include "model/fieldset.h"
#include "tools/hornrules.h"

namespace flarecal::python {

class Design {
public:
    /// The built-in default record, its derived fields filled in.
    static Design Default();
    /// Live record `n` (from 1, counted as the record counter counts) of a record file.
    static Design FromRecordFile(const std::string &path, int n);
    /// A design the window shows, the rules run on it.
    static Design FromFields(const FieldSet &fields, const std::string &source);
    /// The 365 bytes of a record.
    static Design FromRecord(const std::string &bytes, const std::string &source);

    /// The text field `name` shows ("S1", "l23", "VTC", "Comment"). Throws KeyError-like
    /// std::out_of_range for a name no field has.
    std::string Text(const std::string &name) const;
    /// The value field `name` shows, or NaN for a text that is not a number (" INVALID").
    double Value(const std::string &name) const;
    /// Types `text` into field `name` and commits it as the window does: range check, display
    /// format, shared boundary areas, the rules. Throws std::invalid_argument with the window's
    /// message when the entry is refused; the field keeps its text.
    void Set(const std::string &name, const std::string &text);
    /// Whether field `name` is derived by the rules (the window does not let it be typed into).
    bool Derived(const std::string &name) const { return !m_fields.Enabled(Index(name)); }
    /// The flare labels of the four segments ("CON:", "EXP:", "HYP:", "TRA:" or the plain length
    /// caption "L12:" ...).
    std::vector<std::string> Flares() const;
    /// Sets the flare label of segment `segment` (1 to 4) as a record can hold it, then runs the
    /// rules. Throws std::invalid_argument for a label the segment cannot carry.
    void SetFlare(int segment, const std::string &label);

    /// Every field by name, as shown (the comment under "Comment").
    std::map<std::string, std::string> Texts() const;
    /// The names of the fields, in window order.
    static std::vector<std::string> Names();

    /// The record's 365 bytes (live).
    std::string ToRecord() const;

    const FieldSet &Fields() const { return m_fields; }
    const RuleState &Rules() const { return m_rules; }
    bool Faulted() const { return m_outcome == RuleOutcome::Fault; }
    /// Whether the rules allow a calculation, and what they say in the message area.
    bool Calculable() const { return !Faulted() && m_rules.calculateEnabled; }
    std::string Message() const;
    const std::string &Source() const { return m_source; }

private:
    void RunRules();
    int Index(const std::string &name) const;

    FieldSet m_fields;
    RuleState m_rules;
    RuleOutcome m_outcome = RuleOutcome::Done;
    std::string m_source;
};

}  // namespace flarecal::python
