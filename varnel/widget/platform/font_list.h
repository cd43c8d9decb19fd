#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

class MainChannel;

// The installed font families; the task fails when they cannot be read.
class FontList {
public:
    virtual ~FontList() = default;
    virtual QCoro::Task<QStringList> families() = 0;
};

// Asks the runner, which answers from the font database.
class RunnerFontList final : public FontList {
public:
    explicit RunnerFontList(MainChannel& mainChannel);

    QCoro::Task<QStringList> families() override;

private:
    MainChannel& m_mainChannel;
};
