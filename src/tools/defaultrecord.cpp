#include "tools/defaultrecord.h"

#include "records/record.h"

namespace flarecal {

FieldSet DefaultRecord(RuleState &rules)
{
    FieldSet fields = DefaultRecordFields();
    CheckConExp(fields, rules);  // the built-in values are sound: this run cannot fault
    return fields;
}

FieldSet DefaultRecord()
{
    RuleState rules;
    return DefaultRecord(rules);
}

}  // namespace flarecal
