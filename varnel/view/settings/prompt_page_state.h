#pragma once

#include <QString>
#include <QStringList>

class Config;
class Loger;

// The prompt separators page's text: one separator a line, as edited, and as it was when the
// page opened.
class PromptPageState {
public:
    // The separators in force, one a line.
    explicit PromptPageState(const QStringList& spliters);

    // The lines of the text without their surrounding blanks, tabs and carriage returns; empty
    // ones dropped, the others kept in order, repeats too.
    static QStringList parse(const QString& text);

    bool isChanged() const { return text != textAtOpening; }
    // Stores the separators of the text and makes every session's recorder use them.
    void save(Config& config, Loger& log) const;

    QString text;
    QString textAtOpening;
};
