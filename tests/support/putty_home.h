#pragma once

#include <QByteArray>

#include "tests/support/temp_dir.h"

// A fresh HOME with its own .putty for the plink and puttygen runs of one test, so that no host key
// is cached and nothing reaches the account's own files; the old HOME comes back with the test's end.
class PuttyHome {
public:
    PuttyHome();
    ~PuttyHome();

    QString path() const { return m_home.path(); }

private:
    TempDir m_home;
    QByteArray m_oldHome;
};
