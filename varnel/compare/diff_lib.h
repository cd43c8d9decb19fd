#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include "varnel/compare/char_diff.h"
#include "varnel/compare/diff_result.h"

class Loger;

// One compare of two texts, line by line, through the `diff` executable when the package holds
// one, else through the line-diff library; the character diffs of changed rows follow. Failures of
// either back end are thrown as DiffError: a failed compare never yields rows.
class DiffLib {
public:
    // tempDir: the data folder's temp folder, where the executable's two inputs live while it runs.
    DiffLib(QString leftText, QString rightText, QString tempDir, Loger& log);

    // The rows, built on a worker; the executable runs as a child process.
    QCoro::Task<DiffResult> compare();

    // The package's `diff`, or "" when there is none. A link that leads nowhere still counts, so a
    // broken package fails loudly instead of quietly changing back ends.
    static QString diffExePath();
    static bool useDiffExe();

    QCoro::Task<QString> executeDiff();
    // Writes the text to a new owner-only file in the temp folder; gives its path.
    QCoro::Task<QString> saveTempFile(QString text);

    // The rows of a back end's output for the two texts. Character diffs get 1 s per row and 2 s
    // for all rows together; after that they are capped and marked approximate.
    static DiffResult parseDiffResult(const QString& output, const QString& leftText, const QString& rightText,
                                      const CharDiff::Clock& clock = CharDiff::steadyClock());

    // "\r\n", then a lone "\r", become "\n"; then split at "\n". "" gives one empty line.
    static QStringList splitToLines(const QString& text);
    static QStringList splitDiffResult(const QString& output);

    // The marker characters of removed, added and changed output lines.
    static const QString removedFlagPatten;
    static const QString addedFlagPatten;
    static const QString changedFlagPatten;

private:
    QString m_leftText;
    QString m_rightText;
    QString m_tempDir;
    Loger& m_log;
};
