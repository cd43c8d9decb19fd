/*
 * Renders the basic controls, such as labels, lists, tables, trees, drop-downs, text fields and
 * tags, with fixed data and no server. Each scene sets its controls on a white page, brings them
 * into the state to be shown and returns a picture of the window. Hover and right clicks are
 * produced by events sent straight to the widgets, so the real pointer plays no part. Since the
 * page is already visible when the controls are added, several scenes let pending events run
 * before they use positions, focus or scrolling.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include "pentrel/frontend/terminal_style.h"
#include "tools/varnel_screens/scene.h"
#include "varnel/widget/cv/check_box_controller.h"
#include "varnel/widget/cv/cli_data_view.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/cv_tree_view.h"
#include "varnel/widget/cv/int_text_field.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/link_with_delete.h"
#include "varnel/widget/cv/multi_tag.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/scrollable_view.h"
#include "varnel/widget/cv/search_box.h"
#include "varnel/widget/cv/search_dropdown.h"
#include "varnel/widget/cv/search_dropdown_item.h"
#include "varnel/widget/cv/search_dropdown_list_view.h"
#include "varnel/widget/cv/search_dropdown_model.h"
#include "varnel/widget/cv/table_cells.h"
#include "varnel/widget/cv/table_view.h"
#include "varnel/widget/cv/table_view_controller.h"
#include "varnel/widget/cv/tag.h"
#include "varnel/widget/cv/text_check_box.h"
#include "varnel/widget/cv/themes.h"
#include "varnel/widget/cv/timings.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"
#include "varnel/widget/cv/wrapped_text.h"

namespace {

// A plain white page of the tool's size for the controls to stand on.
std::unique_ptr<QWidget> page(QSize size = {900, 600})
{
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    window->setAutoFillBackground(true);
    // Shown before it has any content, which has consequences for the scenes. A child added
    // through a layout becomes visible only when the event loop runs, and one that is just given
    // the window as parent needs its own show().
    window->show();
    return window;
}

// What the mouse entering a control and resting on it does.
void hover(QWidget* widget, QPoint at = {4, 4})
{
    // The event wants the same point three times: relative to the widget, to its window and to the
    // screen.
    QEnterEvent enter(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &enter);
    // No button is pressed or held, so the widget sees a plain movement and not a drag. sendEvent
    // delivers directly, so the widget has handled both events when this function returns.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

QIcon folderIcon()
{
    QPixmap pixmap(18, 18);
    // A new pixmap has undefined content, so it has to be cleared before the antialiased shapes
    // are drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFF424242));
    // The tab covers the heights 3 to 7 and the body starts at 5, so the two overlap and read as
    // one shape.
    painter.drawRoundedRect(QRectF(1, 3, 7, 4), 1, 1);
    painter.drawRoundedRect(QRectF(1, 5, 16, 10), 1.5, 1.5);
    return QIcon(pixmap);
}

QIcon deviceIcon(const QColor& colour)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(1, 5, 16, 8), 2, 2);
    painter.setBrush(Qt::white);
    // Four white marks, 2 wide and 3.5 apart, start at 3, 6.5, 10 and 13.5; the last ends at 15.5,
    // inside the body that ends at 17.
    for (int i = 0; i < 4; ++i)
        painter.drawRect(QRectF(3 + i * 3.5, 8, 2, 2));
    return QIcon(pixmap);
}

QLabel* heading(const QString& text)
{
    auto* label = new CVLabel(text, TextStyle::of(13, Qt::gray, QFont::Bold));
    // More space above than below, so that a heading stands closer to its own controls than to
    // those before it.
    label->setContentsMargins(0, 10, 0, 2);
    return label;
}

QImage labelsAndLinks()
{
    auto window = page({900, 640});
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(6);
    layout->addWidget(heading("Labels"));
    layout->addWidget(new CVLabel("Connection name"));
    // The text has 56 characters and the widget is held to 260 pixels, so the picture shows how a
    // text too long for its place is treated.
    auto* cut = new WrappedText("core-switch-01.datacenter-east.example.net (10.200.14.1)", 30);
    cut->setFixedWidth(260);
    layout->addWidget(cut);

    layout->addWidget(heading("Links: with an action, with a target only, with neither"));
    auto* links = new QHBoxLayout();
    links->addWidget(new Link("Open incident INC-2024-0042", {.onPressed = [] {}}));
    links->addWidget(new Link("Map: Campus core", {.target = QString("https://hubdeck.example/map/7")}));
    links->addWidget(new Link("No runbook"));
    links->addStretch(1);
    layout->addLayout(links);
    // Kept in a variable because the mouse is sent over it at the end.
    auto* deleting = new LinkWithDelete("Baseline of core-sw-1 after the March upgrade", [] {}, [] {});
    layout->addWidget(deleting);

    layout->addWidget(heading("Check boxes"));
    auto* icon = new QLabel();
    icon->setPixmap(deviceIcon(WidgetSpec::primaryColor()).pixmap(18, 18));
    layout->addWidget(new TextCheckBox("core-sw-1 (10.0.1.1)", true, {}, {.leading = icon}));
    layout->addWidget(new TextCheckBox("Enter privileged mode", false, {}));
    layout->addWidget(new TextCheckBox("Save the session log", true, {}, {.enabled = false}));

    layout->addWidget(heading("Drop-down lists and the Add button"));
    auto* dropdowns = new QHBoxLayout();
    dropdowns->addWidget(new PopupDropdown({"Daily", "Weekly"}, "Weekly"));
    dropdowns->addSpacing(20);
    dropdowns->addWidget(new PopupDropdown({"Daily", "Weekly"}, "Daily", {.enabled = false}));
    dropdowns->addSpacing(20);
    dropdowns->addWidget(UtilWidgets::normalAddButton([] {}));
    dropdowns->addSpacing(20);
    dropdowns->addWidget(UtilWidgets::successfulIcon());
    dropdowns->addWidget(UtilWidgets::searchIcon());
    dropdowns->addStretch(1);
    layout->addLayout(dropdowns);

    layout->addWidget(heading("List title and rows: zebra, hover, selection"));
    auto* list = new QVBoxLayout();
    list->setSpacing(0);
    // The numbers 30, 40 and 30 come back as the stretch factors of the rows below; they have to
    // match for the cells to stand under their titles.
    list->addWidget(UtilWidgets::normalListTitle({"Command", "Description", "Frequency"}, {30, 40, 30}));
    const QStringList commands = {"show version", "show interfaces status", "show ip route", "show logging"};
    QList<QWidget*> rows;
    for (int i = 0; i < commands.size(); ++i) {
        auto* cells = new QWidget();
        auto* row = new QHBoxLayout(cells);
        // Without this the default margins of the layout would shift the cells against the title.
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(UtilWidgets::listItemText(commands.at(i)), 30);
        row->addWidget(UtilWidgets::listItemText("Collected for the audit"), 40);
        row->addWidget(UtilWidgets::listItemText(i % 2 ? "Every day" : "Every week"), 30);
        // The row with index 2, "show ip route", is the selected one. The rows are collected so
        // that another one can be hovered later.
        rows.append(UtilWidgets::menuListItem(i, {}, {}, [](int) {}, i == 2, cells));
        list->addWidget(rows.last());
    }
    layout->addLayout(list);
    layout->addStretch(1);
    QImage image = shoot(window.get());
    hover(deleting);
    // The second row gets the mouse and the third is selected, so the two states can be compared
    // side by side.
    hover(rows.at(1));
    return shoot(window.get());
}

QImage dropdownOpen()
{
    auto window = page({500, 300});
    auto* dropdown = new PopupDropdown({"Every Hour", "Every Day", "Every Week", "Every Month"}, "Every Day", {},
                                       window.get());
    // The drop-down has the window as parent but sits in no layout, so it is placed and shown by
    // hand.
    dropdown->move(40, 40);
    dropdown->show();
    // Opens the list the way a user would; the picture is taken right afterwards, with the list
    // still open.
    dropdown->click();
    return shoot(window.get());
}

// Makes rows whose cells are stored under column keys. The check cells hold no state: they read
// and change the shared set, and their captured pointers keep it alive as long as the rows exist.
QList<TableRow> tableRows(int count, const std::shared_ptr<QSet<int>>& checked)
{
    const QStringList types = {"Switch", "Router", "Firewall", "Load Balancer"};
    QList<TableRow> rows;
    for (int i = 0; i < count; ++i) {
        rows.append({{"check", QVariant::fromValue(CheckCell{[checked, i] { return checked->contains(i); },
                                                              [checked, i](bool on) {
                                                                  // Each row has its own copy of i, so a click changes
                                                                  // only that row's entry in the set.
                                                                  if (on)
                                                                      checked->insert(i);
                                                                  else
                                                                      checked->remove(i);
                                                              }})},
                     {"name", QVariant::fromValue(IconTextCell{deviceIcon(i % 3 ? WidgetSpec::primaryColor() : QColor(0xE5, 0x73, 0x1A)),
                                                               QString("core-sw-%1.datacenter-east.example.net").arg(i + 1)})},
                     {"address", QString("10.0.%1.1").arg(i + 1)},
                     {"type", types.at(i % types.size())},
                     {"port", 22 + (i % 2) * 1}});
    }
    return rows;
}

// The second text of a header is the key under which tableRows stores the cells of that column, so
// a key renamed here has to be renamed there.
const QList<TableHader> kTableHeaders = {
    {"", "check", 0}, {"Device", "name", 40}, {"Address", "address", 25}, {"Type", "type", 20}, {"Port", "port", 15}};

QImage table(bool menu)
{
    auto window = page();
    // Indexes count from zero, so core-sw-2, core-sw-3 and core-sw-7 start out checked. This is
    // separate from the selection made below on the rows 2 and 3; row 2 has both marks and row 3
    // only the selection.
    auto checked = std::make_shared<QSet<int>>(QSet<int>{1, 2, 6});
    TableViewController controller(kTableHeaders, tableRows(40, checked));
    auto* view = new TableView(&controller,
                               {.enableMultiSelect = true,
                                .contextMenuBuilder =
                                    [](int) {
                                        // The entry "Compare Outputs" has an empty callback where
                                        // the others have one, so the menu shows both kinds.
                                        return QList<CVMenuItem>{{"Connect", nullptr, [] {}},
                                                                 {"Edit", nullptr, [] {}},
                                                                 {"Compare Outputs", nullptr, {}},
                                                                 {"Delete", nullptr, [] {}}};
                                    }},
                               window.get());
    view->setGeometry(24, 24, 852, 552);
    view->show();
    // Lets the view lay itself out first, since the mouse positions below are taken from the
    // rectangles of its cells.
    QCoreApplication::processEvents();
    controller.setSelected(2, true);
    controller.setSelected(3, true);
    // Item views receive their mouse events on the viewport, and visualRect answers in viewport
    // coordinates, so both the target and the positions refer to this widget.
    QWidget* rows = view->grid()->viewport();
    // Row 5 is neither checked nor selected, so the hover shows by itself.
    const QPoint hovered = view->grid()->visualRect(view->grid()->model()->index(5, 2)).center();
    QMouseEvent move(QEvent::MouseMove, hovered, rows->mapToGlobal(hovered), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(rows, &move);
    if (menu) {
        // The menu is opened on row 3, one of the two selected rows.
        const QPoint at = view->grid()->visualRect(view->grid()->model()->index(3, 2)).center();
        // The fifth argument names the button that changed and the sixth those held after the
        // change, so the press reports the right button twice and the release reports none still
        // held.
        QMouseEvent press(QEvent::MouseButtonPress, at, rows->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, rows->mapToGlobal(at), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(rows, &press);
        QApplication::sendEvent(rows, &release);
    }
    QImage image = shoot(window.get());
    // The menu is closed only after the picture is taken, and has to be, or it would stay open
    // into the next scene. Without an open popup the cast gives null and nothing is closed.
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        popup->close();
    return image;
}

QImage tree()
{
    auto window = page({900, 600});
    // The name serves as key and label at once, so names have to be unique in the tree: the
    // selection and the check boxes refer to nodes by them.
    const auto device = [](const QString& name, bool up) {
        return CVNode{.key = name, .label = name, .icon = deviceIcon(up ? WidgetSpec::primaryColor() : Qt::gray)};
    };
    // Always sets parent, even without children, so the empty Lab group is still marked as a group
    // and not as a device.
    const auto group = [](const QString& name, QList<CVNode> children, bool expanded) {
        return CVNode{.key = name, .label = name, .children = std::move(children), .expanded = expanded, .parent = true,
                      .icon = folderIcon()};
    };
    // Mixes the cases on purpose of the picture: Datacenter East and Core are open, Edge and
    // Datacenter West are closed, and one device name has 57 characters.
    QList<CVNode> roots = {
        group("Datacenter East", {group("Core", {device("core-sw-1", true), device("core-sw-2", true)}, true),
                                  group("Edge", {device("edge-fw-1", true), device("edge-fw-2", false)}, false),
                                  device("oob-console-server-with-a-rather-long-name-01.example.net", true)},
              true),
        group("Datacenter West", {device("west-sw-1", true)}, false),
        group("Lab (empty)", {}, false),
    };
    auto checks = std::make_shared<CheckBoxController>();
    // The group and both its devices are marked one by one, so the picture does not rely on the
    // controller passing a mark on to children or parents.
    for (const QString& key : QStringList{"Core", "core-sw-1", "core-sw-2"})
        checks->setNodeSelected(key, true);
    // The left tree has a selected node, check boxes and a label limit of 30, which the
    // 57-character name exceeds. The right one shows the same nodes with the default options.
    auto* view = new CVTreeView(TreeController(roots, QString("core-sw-2")), [](const QString&, bool) {},
                                [](const QString&) {}, {.checkBoxController = checks, .maxLabelLen = 30}, window.get());
    view->setGeometry(24, 24, 420, 400);
    view->show();
    auto* plain = new CVTreeView(TreeController(roots), [](const QString&, bool) {}, [](const QString&) {}, {},
                                 window.get());
    plain->setGeometry(460, 24, 416, 400);
    plain->show();
    return shoot(window.get());
}

QImage searchDropdown()
{
    auto window = page({700, 520});
    auto* form = new QVBoxLayout(window.get());
    form->setContentsMargins(40, 30, 40, 30);
    form->addWidget(heading("Host Name"));
    // The drop-down and its list view are handed the same model as a raw pointer. The builder
    // below captures the shared pointer by value, so the model lives at least as long as the
    // builder.
    auto model = std::make_shared<SearchDropdownModel>();
    const auto deviceRow = [](const QString& name, const QString& address) {
        // The label is rich text, so name and address are escaped; otherwise a "<" or "&" in them
        // would be read as markup.
        auto* label = new QLabel(QString("%1 <span style='color:#1F77C9'>(%2)</span>").arg(name.toHtmlEscaped(), address.toHtmlEscaped()));
        label->setTextFormat(Qt::RichText);
        auto* icon = new QLabel();
        icon->setPixmap(deviceIcon(WidgetSpec::primaryColor()).pixmap(18, 18));
        return new SearchDropdownItem(label, {.leading = icon, .leftInset = 20, .onTap = [] {}, .onDelete = [] {}});
    };
    const auto header = [](const QString& text) {
        auto* label = new QLabel(text);
        label->setStyleSheet("font-weight: bold;");
        return new SearchDropdownItem(label, {.height = 40});
    };
    // The builder makes new widgets on every call and captures its two helpers by value, so it
    // does not depend on this function's locals. The search callback finishes at once with empty
    // results, so the rows in the picture come from the builder.
    auto* dropdown = new SearchDropdown(
        [=] {
            auto* divider = new QWidget();
            divider->setFixedHeight(1);
            divider->setStyleSheet("background: #DEDCDC;");
            auto* direct = new QLabel("Direct Connect");
            direct->setStyleSheet("color: #1F77C9;");
            return new SearchDropdownListView({header("Domain: Corvane / Datacenter East"), deviceRow("core-sw-1", "10.0.1.1"),
                                               deviceRow("core-sw-2", "10.0.2.1"), deviceRow("core-rtr-1", "10.0.0.254"),
                                               header("Direct Connection"), deviceRow("core-lab", "192.168.5.20"),
                                               new SearchDropdownItem(divider, {.height = 5}),
                                               new SearchDropdownItem(direct, {.onTap = [] {}})},
                                              model.get());
        },
        [] {}, []() -> QCoro::Task<SearchDropdown::Results> { co_return SearchDropdown::Results(); },
        "Enter Device Name or IP...", {.model = model.get()});
    form->addWidget(dropdown);
    form->addWidget(heading("Port"));
    form->addWidget(new IntTextField(22, {}));
    form->addStretch(1);
    // The drop-down was added through a layout to a visible window and is shown only by a queued
    // call, so that call has to run before the focus is set.
    QCoreApplication::processEvents();
    dropdown->lineEdit()->setFocus();
    dropdown->lineEdit()->insert("core");
    // Moves the selection in the shared model directly, so no key events are needed.
    model->selectNext();
    model->selectNext();
    return shoot(window.get());
}

QWidget* labelled(const QString& label, QWidget* field)
{
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* caption = new CVLabel(label, Themes::defaultTextStyle(), Qt::AlignRight | Qt::AlignVCenter);
    // One fixed caption width, with the stretch given to the field, makes the fields of successive
    // rows start and end in line.
    caption->setFixedWidth(150);
    row->addWidget(caption);
    row->addSpacing(10);
    row->addWidget(field, 1);
    return box;
}

// Builds the form that both text field scenes use. The caller owns the window and can still change
// fields before the picture, so a change here shows in both.
std::unique_ptr<QWidget> fieldsPage()
{
    auto window = page({760, 560});
    auto* form = new QVBoxLayout(window.get());
    form->setContentsMargins(40, 30, 60, 30);
    form->setSpacing(12);
    form->addWidget(new SearchBox("Search Jumpbox", {}));
    form->addWidget(labelled("Connection Name", new CVTextField({.text = "core-sw-1", .maxLength = 128})));
    form->addWidget(labelled("Host", new CVTextField({.hintText = "IP Address or Host Name"})));
    auto* port = new IntTextField(22, {});
    form->addWidget(labelled("Port", port));
    form->addWidget(labelled("Password", new CVTextField({.text = "s3cret-pass", .obscureText = true})));
    form->addWidget(labelled("Jumpbox", new CVTextField({.text = "Not available offline", .enabled = false})));
    form->addWidget(labelled("Description", new CVTextField({.text = "Core switch of the east hall.\nReplaced in March.",
                                                             .maxLines = 3})));
    auto* search = new SearchBox("Search Template", {});
    search->setText("edge-rtr");
    form->addWidget(search);
    form->addStretch(1);
    return window;
}

QImage textFields()
{
    auto window = fieldsPage();
    return shoot(window.get());
}

QImage textFieldsError()
{
    auto window = fieldsPage();
    // The form adds a single IntTextField, the port, so the first one found is taken as that
    // field.
    auto port = window->findChildren<IntTextField*>().first();
    // Above the upper limit of 65535 that the message names.
    port->setText("70000");
    // The result is kept in a variable until the picture is taken.
    auto box = UtilWidgets::msgBox(window.get(), "The port must be a number from 1 to 65535.");
    return shoot(window.get());
}

QImage cliDataView()
{
    auto window = page({900, 560});
    QStringList lines;
    lines << "core-sw-1#show interfaces status";
    lines << "";
    lines << "Port      Name               Status       Vlan       Duplex  Speed Type";
    // Divides the ports into racks by twelve: port 1 is rack 1, server 2, VLAN 101, and port 12 is
    // rack 2, server 1, VLAN 105. The last, 140, is rack 12, server 9, VLAN 100. The port number
    // is padded on the right to three places, so the tab after it stands at the same column in
    // each line.
    for (int i = 1; i <= 140; ++i)
        lines << QString("Gi1/0/%1\tuplink-to-rack-%2-server-%3\tconnected    %4        a-full  a-1000 10/100/1000BaseTX")
                     .arg(i, -3)
                     .arg(i / 12 + 1)
                     .arg(i % 12 + 1)
                     .arg(100 + i % 7);
    lines << "core-sw-1#";
    auto* view = new CliDataView(lines.join("\r\n"), terminalFont({}, 400, 14), window.get());
    view->setGeometry(24, 24, 852, 512);
    view->show();
    // The view needs its size and scroll range before the thumb can be dragged; the 144 lines are
    // far more than fit into 512 pixels.
    QCoreApplication::processEvents();
    view->scrollView()->dragThumb(Qt::Vertical, 40);
    return shoot(window.get());
}

CVTagInfo tag(const QString& id, const QString& name, bool manual, const QString& description = {})
{
    return {.id = id, .manual = manual, .name = name, .description = description, .creator = "admin",
            .createTime = "2024-03-07 9:05:03 PM"};
}

QImage tags()
{
    auto window = page({700, 360});
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(40, 30, 40, 30);
    layout->addSpacing(100);
    layout->addWidget(heading("One tag; a manual tag with its close button; several tags"));
    auto* row = new QHBoxLayout();
    row->addWidget(new MultiTag({tag("1", "golden", false)}));
    row->addSpacing(40);
    auto* deletable = new Tag(tag("2", "after-upgrade-check", true), 15, [] {});
    row->addWidget(deletable);
    row->addSpacing(40);
    // One automatic tag among manual ones, and only one of them with a description. The delete
    // callback always answers false.
    auto* several = new MultiTag({tag("3", "weekly", false), tag("4", "audit-2024", true, "Collected for the audit"),
                                  tag("5", "post-maintenance-baseline", true)},
                                 [](QString) -> QCoro::Task<bool> { co_return false; });
    row->addWidget(several);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    // Lets the tags be shown and laid out, so that the hover positions fall on their final places.
    QCoreApplication::processEvents();
    // The waits of a resting mouse pass at once.
    const double scale = Timings::scale();
    // Set before the hovers, because the waits start with them. The scale is reached through
    // static functions and outlasts this scene, so the old value is put back after the picture; a
    // return added in between would have to restore it too.
    Timings::setScale(0);
    hover(deletable);
    hover(several->moreChip(), {6, 8});
    QImage image = shoot(window.get());
    Timings::setScale(scale);
    return image;
}

} // namespace

QList<Scene> controlScenes()
{
    // A scene takes a function without arguments, so table is wrapped twice to fix its menu flag,
    // while the others are listed directly.
    return {
        {"labels-links", labelsAndLinks},
        {"popup-dropdown-open", dropdownOpen},
        {"table", [] { return table(false); }},
        {"table-context-menu", [] { return table(true); }},
        {"tree", tree},
        {"search-dropdown-open", searchDropdown},
        {"text-fields", textFields},
        {"text-fields-error", textFieldsError},
        {"cli-data-view", cliDataView},
        {"tags", tags},
    };
}
