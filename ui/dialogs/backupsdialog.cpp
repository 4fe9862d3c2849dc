/*
 * Lists saved backups in up to two groups, those of the connected unit and the others, and asks
 * its owner to compare or restore the chosen one. listingOf() gathers folder, entries and any
 * error into a Listing beforehand, and the widget is built from that alone. fill() makes the rows,
 * applyScale() sets fonts and margins, and retranslate() writes the texts; the last two work on
 * the groups from fill(), so it runs first. Compare and restore leave as signals carrying the path
 * kept on the row.
 */
#include "ui/dialogs/backupsdialog.h"

#include "core/localtext.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/text/failuretext.h"
#include "ui/text/text.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace ui {

namespace {

// Both are kept in column 0 of a row: the file's path, and the raw action name from which the
// caption is made anew on a language change.
constexpr int kPathRole = Qt::UserRole;
constexpr int kActionRole = Qt::UserRole + 1;
constexpr int kDesignTextSize = 12;

// Columns comes last, so its value is the column count, 3.
enum Column { Date, Action, Unit, Columns };

// The window's and the tool's actions by the start of their names ("save-mode-3" is a Write).
constexpr std::array<std::pair<std::string_view, std::u16string_view>, 12> kActionKeys { {
    { "preset-load", u"backup.act.presetLoad" },
    { "read-mode", u"backup.act.loadMode" },
    { "load-mode", u"backup.act.loadMode" },
    { "write-mode", u"backup.act.writeMode" },
    { "save-mode", u"backup.act.writeMode" },
    { "copy-mode", u"backup.act.copyMode" },
    { "eq-import", u"backup.act.eqImport" },
    { "reset", u"backup.act.reset" },
    { "apply", u"backup.act.apply" },
    { "firmware", u"backup.act.firmware" },
    { "restore", u"backup.act.restore" },
    { "backup", u"backup.act.backup" },
} };

QString localDate(std::chrono::sys_seconds time)
{
    // The time counts seconds since the Unix epoch in UTC; the user sees it in the local zone.
    return QDateTime::fromSecsSinceEpoch(time.time_since_epoch().count())
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString pathText(const std::filesystem::path &path)
{
    return core::textOfLocalBytes(path.string());
}

} // namespace

BackupsDialog::Listing BackupsDialog::listingOf(
    const std::optional<std::filesystem::path> &folder, std::string_view connectedUnit)
{
    Listing listing;
    // The unit stays empty with nothing connected; then every backup counts as another unit's, and
    // comparing and restoring are off.
    if (!connectedUnit.empty())
        listing.unit = model::backupUnitOf(connectedUnit);
    // A missing folder is told as an error; listing.folder stays empty, which also turns the open
    // button off.
    if (!folder) {
        listing.error
            = QStringLiteral("no folder for backups: neither XDG_DATA_HOME nor HOME is set");
        return listing;
    }
    listing.folder = pathText(*folder);
    const model::BackupStore store(*folder, [] { return std::chrono::system_clock::now(); });
    // A failed listing travels in the result as text, so the dialog can still open and show why.
    auto listed = store.list();
    if (!listed)
        listing.error = listed.error();
    else
        listing.backups = std::move(listed.value());
    return listing;
}

// Finds the caption by a name that matches whole or is followed by a dash: "save-mode-3" matches
// "save-mode", while "resets" would not match "reset". The size test comes first, so the character
// after the name is known to exist before it is read. A name without an entry is shown as it
// stands.
QString BackupsDialog::actionText(const std::string &action)
{
    for (const auto &[name, key] : kActionKeys) {
        if (action == name
            || (action.size() > name.size() && action.starts_with(name)
                && action[name.size()] == '-'))
            return text::text(QStringView(key.data(), qsizetype(key.size())));
    }
    return QString::fromStdString(action);
}

BackupsDialog::BackupsDialog(Listing listing, FolderOpener openFolder, QWidget *parent)
    : QWidget(parent)
    , m_listing(std::move(listing))
    , m_opener(std::move(openFolder))
    , m_title(new QLabel(this))
    , m_empty(new QLabel(this))
    , m_list(new QTreeWidget(this))
    , m_compare(new QPushButton(this))
    , m_restore(new QPushButton(this))
    , m_openFolder(new QPushButton(this))
{
    setObjectName(QStringLiteral("backups"));
    m_title->setObjectName(QStringLiteral("title"));
    m_empty->setObjectName(QStringLiteral("empty"));
    m_empty->setWordWrap(true);
    m_empty->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setColumnCount(Columns);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_compare->setObjectName(QStringLiteral("compare"));
    m_restore->setObjectName(QStringLiteral("restore"));
    m_openFolder->setObjectName(QStringLiteral("open-folder"));
    for (QPushButton *button : { m_compare, m_restore, m_openFolder }) {
        button->setCursor(Qt::PointingHandCursor);
        // Keeps Enter elsewhere in a dialog from pressing one of these, as auto-default buttons
        // would allow.
        button->setAutoDefault(false);
    }
    connect(m_compare, &QPushButton::clicked, this, [this] {
        // The path is read at the click, and an empty one, meaning no row is chosen, sends
        // nothing.
        if (const QString path = selectedPath(); !path.isEmpty())
            Q_EMIT compareRequested(path);
    });
    connect(m_restore, &QPushButton::clicked, this, [this] {
        if (const QString path = selectedPath(); !path.isEmpty())
            Q_EMIT restoreRequested(path);
    });
    connect(m_openFolder, &QPushButton::clicked, this, [this] {
        if (m_opener && !m_listing.folder.isEmpty())
            m_opener(m_listing.folder);
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &BackupsDialog::refresh);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_empty);
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_openFolder);
    buttons->addStretch(1);
    buttons->addWidget(m_compare);
    buttons->addWidget(m_restore);
    layout->addLayout(buttons);

    // Rows first: the two calls after it set the fonts and captions of the groups made here.
    fill();
    applyScale(kDesignTextSize);
    retranslate();
}

ShellDialog *BackupsDialog::open(QWidget *window, Listing listing, FolderOpener openFolder)
{
    auto *dialog = new ShellDialog(window, ShellDialog::Frame::WindowBox, true);
    dialog->setObjectName(QStringLiteral("backups-dialog"));
    dialog->setNameKey(QStringLiteral("backup.title"));
    // The dialog deletes itself on close, so the caller must not use the returned pointer after
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *content = new BackupsDialog(std::move(listing), std::move(openFolder));
    // Set once by hand, since the connection below only brings later changes.
    content->applyScale(dialog->baseTextSize());
    dialog->setContent(content);
    connect(dialog, &ShellDialog::baseTextSizeChanged, content, &BackupsDialog::applyScale);
    dialog->open();
    return dialog;
}

void BackupsDialog::fill()
{
    m_list->clear();
    // clear() has deleted the old groups, so the pointers must be dropped before they are tested
    // below.
    m_ours = nullptr;
    m_others = nullptr;
    for (const model::BackupEntry &entry : m_listing.backups) {
        // The empty test keeps an entry with an empty unit name from matching when nothing is
        // connected.
        const bool ours = !m_listing.unit.empty() && entry.name.unit == m_listing.unit;
        // A reference to the member itself, so the group made below is stored in it. A group
        // without backups is not made and stays null, which is why the other methods test for it.
        QTreeWidgetItem *&group = ours ? m_ours : m_others;
        if (!group) {
            group = new QTreeWidgetItem;
            // Enabled but not selectable, so a heading cannot be picked as a backup.
            group->setFlags(Qt::ItemIsEnabled);
        }
        auto *row = new QTreeWidgetItem(group);
        const QString path = pathText(entry.path);
        row->setText(Date, localDate(entry.name.time));
        row->setText(Unit, QString::fromStdString(entry.name.unit));
        row->setData(0, kPathRole, path);
        row->setData(0, kActionRole, QString::fromStdString(entry.name.action));
        row->setToolTip(Date, path);
    }
    // The connected processor's backups first.
    for (QTreeWidgetItem *group : { m_ours, m_others }) {
        if (!group)
            continue;
        // Spanning and expanding work through the view, so the group has to be in the tree first.
        m_list->addTopLevelItem(group);
        group->setFirstColumnSpanned(true);
        group->setExpanded(true);
    }
    refresh();
}

QStringList BackupsDialog::shownPaths() const
{
    QStringList paths;
    for (QTreeWidgetItem *group : { m_ours, m_others }) {
        if (!group)
            continue;
        for (int i = 0; i < group->childCount(); ++i)
            paths.push_back(group->child(i)->data(0, kPathRole).toString());
    }
    return paths;
}

QString BackupsDialog::selectedPath() const
{
    const QList<QTreeWidgetItem *> chosen = m_list->selectedItems();
    return chosen.isEmpty() ? QString() : chosen.front()->data(0, kPathRole).toString();
}

void BackupsDialog::selectPath(const QString &path)
{
    // A path that is not listed leaves the selection as it was.
    for (QTreeWidgetItem *group : { m_ours, m_others }) {
        for (int i = 0; group && i < group->childCount(); ++i) {
            if (group->child(i)->data(0, kPathRole).toString() == path)
                m_list->setCurrentItem(group->child(i));
        }
    }
}

void BackupsDialog::refresh()
{
    const bool chosen = !selectedPath().isEmpty();
    // Compared and restored against the processor: only with one connected.
    const bool connected = !m_listing.unit.empty();
    m_compare->setEnabled(chosen && connected);
    m_restore->setEnabled(chosen && connected);
    m_openFolder->setEnabled(!m_listing.folder.isEmpty());
}

void BackupsDialog::applyScale(int base)
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // A base of 12 gives margins of 12, with 6 on top, and a spacing of 6.
    layout->setContentsMargins(base, base / 2, base, base);
    layout->setSpacing(base / 2);
    QFont title = font();
    // Multiplied before dividing, as 4 / 3 alone is 1 in whole numbers: 12 gives 16 and 13 gives
    // 17.
    title.setPixelSize(base * 4 / 3);
    title.setBold(true);
    m_title->setFont(title);
    QFont plain = font();
    plain.setPixelSize(base);
    for (QWidget *part : { static_cast<QWidget *>(m_empty), static_cast<QWidget *>(m_list),
             static_cast<QWidget *>(m_compare), static_cast<QWidget *>(m_restore),
             static_cast<QWidget *>(m_openFolder) })
        part->setFont(plain);
    for (QTreeWidgetItem *group : { m_ours, m_others }) {
        if (group) {
            // The headings carry their own font, so the bold one must be set again at each new
            // size.
            QFont bold = plain;
            bold.setBold(true);
            group->setFont(0, bold);
        }
    }
}

void BackupsDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void BackupsDialog::retranslate()
{
    m_title->setText(text::text(u"backup.title"));
    m_list->setHeaderLabels({ text::text(u"backup.colDate"), text::text(u"backup.colAction"),
        text::text(u"backup.colUnit") });
    m_list->setAccessibleName(text::text(u"backup.title"));
    m_compare->setText(text::text(u"backup.compare"));
    m_restore->setText(text::text(u"backup.restore"));
    m_openFolder->setText(text::text(u"backup.openFolder"));
    for (QPushButton *button : { m_compare, m_restore, m_openFolder })
        button->setAccessibleName(button->text());
    // The count is the group's rows; a group is made only together with its first row, so it is at
    // least 1.
    if (m_ours)
        m_ours->setText(0,
            text::text(u"backup.thisUnit",
                { { QStringLiteral("count"), QString::number(m_ours->childCount()) } }));
    if (m_others)
        m_others->setText(0,
            text::text(u"backup.otherUnits",
                { { QStringLiteral("count"), QString::number(m_others->childCount()) } }));
    for (QTreeWidgetItem *group : { m_ours, m_others }) {
        for (int i = 0; group && i < group->childCount(); ++i) {
            QTreeWidgetItem *row = group->child(i);
            // Translated from the stored name and not from the old caption, so it can be redone
            // for each language.
            row->setText(Action, actionText(row->data(0, kActionRole).toString().toStdString()));
        }
    }
    if (!m_listing.error.isEmpty())
        m_empty->setText(text::text(u"backup.listFailed",
            { { QStringLiteral("reason"), text::reasonText(m_listing.error) } }));
    else
        m_empty->setText(text::text(u"backup.none"));
    // The note appears for an error or an empty list; with backups and no error it is hidden,
    // though its text is set.
    m_empty->setVisible(!m_listing.error.isEmpty() || m_listing.backups.empty());
    m_empty->setAccessibleName(m_empty->text());
}

} // namespace ui
