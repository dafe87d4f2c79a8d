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
    explicit Transaction(InputForm &form) : m_form(form), m_saved(form.m_s) {}
    // Assigning the fields keeps the form's change listener and raises no change events.
    void Restore() { m_form.m_s = m_saved; }

private:
    InputForm &m_form;
    State m_saved;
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

/// The deleted records of `file` go: the live ones, in order, replace it, and it is closed. A
/// file without deleted records is left as it is, open. Returns why the compaction could not be
/// done, in the user's terms, or an empty text.
std::string CompactRecordFile(RecordFile &file, const StepHook &hook = {});

/// The tab index (0 to 34) of `field`.
int TabIndexOf(int field);

/// True when `text` is a number equal to zero.
inline bool IsZeroText(std::string_view text)
{
    const auto value = ParseNumber(text);
    return value && *value == 0;
}

}  // namespace flarecal
