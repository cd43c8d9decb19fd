#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include "varnel/model/local_cmd.h"
#include "varnel/model/tag_info.h"
#include "varnel/view/automation/save_cmd_services.h"
#include "varnel/widget/cv/dialog_closer.h"

class ConnectionData;
class QHBoxLayout;

// The dialog that stores one recorded output in the device-data history of the session's
// device, with the user's tags. Its openers check the login and the output's size first.
class SaveCmdPage : public QWidget {
public:
    // True after a successful save; none when cancelled.
    static QCoro::Task<std::optional<bool>> show(QWidget* context, LocalCmd record,
                                                 std::shared_ptr<const ConnectionData> session, SaveCmdServices services);

    SaveCmdPage(LocalCmd record, std::shared_ptr<const ConnectionData> session, SaveCmdServices services,
                DialogCloser<bool> close);
    QWidget* framed();

    const QList<TagInfo>& tags() const { return m_tags; }
    // The output reached the history; a later save sends only the tags.
    bool outputSaved() const { return m_outputSaved; }

    // A tag for the save, as "+" adds it.
    void addTag(TagInfo tag);
    QCoro::Task<> onPressedSave();
    QCoro::Task<> onPressedAddTag();

private:
    // The name the output is stored under: the full command of a definition, else as recorded.
    QString storedName() const;
    void redrawTags();

    LocalCmd m_record;
    std::shared_ptr<const ConnectionData> m_session;
    SaveCmdServices m_services;
    DialogCloser<bool> m_close;
    QList<TagInfo> m_tags;
    bool m_outputSaved = false;
    bool m_saving = false;
    QHBoxLayout* m_tagRow;
    QWidget* m_strip = nullptr;
};
