#pragma once
// What the source files of the input form share among themselves; nothing else includes this.

#include <string>
#include <string_view>

#include "form/inputform.h"
#include "model/fieldtext.h"

namespace flarecal {

/// The window as it was before a command that reads or writes the record file. A file error
/// puts it all back (without change events), so that the counters, the buttons and the record
/// shown keep agreeing with the file.
class InputForm::Transaction {
public:
    explicit Transaction(InputForm &form);
    void Restore();

private:
    InputForm &m_form;
    FieldSet m_fields;
    RuleState m_rules;
    StatusNotes m_notes;
    StatusPanel m_status;
    WindowFrame m_frame;
    EditState m_edit;
    bool m_recordChanged;
    std::string m_entryMode;
    Rgb m_commentColour;
    std::array<bool, 5> m_buttons;
    std::string m_counter;
    int m_recordCount;
    int m_liveCount;
    int m_displayIndex;
    int m_currentRecord;
    RecordBytes m_buffer;
    FocusTarget m_focus;
    UndoStack m_history;
    std::optional<Record> m_base;
    Record m_storedContent;
    Record m_storedFile;
    int m_typedField;
};

/// One step of Undo for everything the form does to the fields of the record being edited
/// while it lives: when the outermost one ends, the record as it is then is compared with the
/// record as the last step left it, and a change becomes one step named `name`. Inner ones
/// (the commit inside a flare key, a tool's commits) add nothing of their own.
class InputForm::EditStep {
public:
    EditStep(InputForm &form, std::string name) : m_form(form)
    {
        if (m_form.m_stepDepth++ == 0) {
            m_form.m_stepName = std::move(name);
        }
    }
    EditStep(const EditStep &) = delete;
    EditStep &operator=(const EditStep &) = delete;
    ~EditStep()
    {
        if (--m_form.m_stepDepth == 0) {
            m_form.CheckpointEdit(m_form.m_stepName);
        }
    }

private:
    InputForm &m_form;
};

/// The tab index (0 to 34) of `field`.
int TabIndexOf(int field);

/// True when `text` is a number equal to zero.
inline bool IsZeroText(std::string_view text)
{
    const auto value = ParseNumber(text);
    return value && *value == 0;
}

}  // namespace flarecal
