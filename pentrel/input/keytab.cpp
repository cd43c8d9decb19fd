/*
 * Writes key tables back as text and starts the parsing of one. A table is written record by
 * record, and each record through its action; outputs keep their escapes, so "\E" is written as a
 * backslash and an E.
 */
#include "pentrel/input/keytab.h"

#include "pentrel/input/keytab_parser.h"
#include "pentrel/input/keytab_tokenizer.h"

QString toString(const KeytabAction& action)
{
    return action.type == KeytabActionType::input ? u'"' + action.value + u'"' : action.value;
}

QString toString(const KeytabRecord& record)
{
    // This order fixes the order in the text, whatever the source line had: shift and ansi on give
    // "+Shift+Ansi".
    const std::pair<const KeytabCondition*, const char*> conditions[] = {
        {&record.alt, "Alt"},
        {&record.ctrl, "Control"},
        {&record.shift, "Shift"},
        {&record.anyModifier, "AnyMod"},
        {&record.ansi, "Ansi"},
        {&record.appScreen, "AppScreen"},
        {&record.keyPad, "KeyPad"},
        {&record.appCursorKeys, "AppCuKeys"},
        {&record.appKeyPad, "AppKeyPad"},
        {&record.newLine, "NewLine"},
    };
    QString text = record.keyText + u' ';
    for (const auto& [condition, word] : conditions) {
        // has_value() decides, not the value: a condition required off is set and must be written
        // with "-".
        if (condition->has_value())
            text += (**condition ? u'+' : u'-') + QLatin1String(word);
    }
    return text + QStringLiteral(" : ") + toString(record.action);
}

Keytab Keytab::parse(const QString& source)
{
    return KeytabParser(tokenize(source)).parse();
}

QString toString(const Keytab& keytab)
{
    // A table without a name still gets its keyboard line, with empty quotes.
    QString text = QStringLiteral("keyboard \"") + keytab.name.value_or(QString()) + QStringLiteral("\"\n");
    for (const KeytabRecord& record : keytab.records)
        text += toString(record) + u'\n';
    return text;
}
