#pragma once

#include <QString>

// One challenge-response rule of a domain: how a device's challenge looks and how to answer it.
struct DecodeChallengeRule {
    static const QString challengeTextHolder;
    static const QString challengeCodeHolder;
    static const QString passwordHolder;

    QString challengeFormat;
    QString challengeResponse;

    // Every part of the format around the challenge occurs in the piece, in any letter case.
    bool isMatch(const QString& piece) const;
    // The challenge between the format's texts before and after it (case-sensitive), or "".
    QString getChallengeText(const QString& piece) const;
    QString makeResponse(const QString& code, const QString& password) const;
};
