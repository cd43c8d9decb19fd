/*
 * Recognises a device's challenge by a format with a placeholder, cuts the challenge out and fills
 * in the reply.
 */
#include "varnel/model/decode_challenge_rule.h"

#include <QStringList>

const QString DecodeChallengeRule::challengeTextHolder = "$(challenge text)";
const QString DecodeChallengeRule::challengeCodeHolder = "$(challenge code)";
const QString DecodeChallengeRule::passwordHolder = "$(password)";

bool DecodeChallengeRule::isMatch(const QString& piece) const
{
    const QString text = piece.toLower();
    // The parts may occur in any order, and an empty part matches every text.
    for (const QString& part : challengeFormat.split(challengeTextHolder)) {
        if (!text.contains(part.toLower()))
            return false;
    }
    return true;
}

QString DecodeChallengeRule::getChallengeText(const QString& piece) const
{
    QString text = piece;
    text.remove("| ").remove("> ").remove("\r\n");
    const qsizetype at = challengeFormat.indexOf(challengeTextHolder);
    if (at <= 0)
        return {};
    const QString before = challengeFormat.left(at).trimmed();
    const QString after = challengeFormat.mid(at + challengeTextHolder.size()).trimmed();
    const qsizetype begin = text.indexOf(before);
    const qsizetype end = text.indexOf(after);
    if (begin < 0 || end <= 0 || end < begin + before.size())
        return {};
    // With the format "Challenge: $(challenge text) Response:" and the piece "Challenge: 1234
    // Response:", begin is 0 and end is 16, so six characters from position 10 are taken and
    // trimmed to "1234".
    return text.mid(begin + before.size(), end - begin - before.size()).trimmed();
}

QString DecodeChallengeRule::makeResponse(const QString& code, const QString& password) const
{
    // The password goes in last, so a code placeholder inside it stays as typed.
    return QString(challengeResponse).replace(challengeCodeHolder, code).replace(passwordHolder, password);
}
