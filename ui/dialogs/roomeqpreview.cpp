/*
 * Shows what an import would store and lets the user accept or cancel it. The keep box drives the
 * data: each toggle runs remap, which maps the file onto the bands again, compares the responses,
 * and refreshes plot, table and texts from m_mapping and m_comparison. The panel's bands are not
 * touched here; the owner listens to applyRequested and reads mapping(). Texts are set in
 * retranslate, which runs after a remap as well as on a language change, because the notes contain
 * numbers from the mapping.
 */
#include "ui/dialogs/roomeqpreview.h"

#include "model/eq/eqservice.h"
#include "model/roomeq/roomeqwriter.h"
#include "ui/dialogs/roomeqplot.h"
#include "ui/text/text.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

// The switch has no default label, so a compiler can warn when a filter type is added; HighShelf
// and an unknown value both end at HS.
QString typeName(model::RoomEqFilterType type)
{
    switch (type) {
    case model::RoomEqFilterType::Peaking:
        return QStringLiteral("PK");
    case model::RoomEqFilterType::LowShelf:
        return QStringLiteral("LS");
    case model::RoomEqFilterType::HighShelf:
        break;
    }
    return QStringLiteral("HS");
}

// A result reads like "OFF PK 63.5 Hz -4.2 dB Q 0.707*", where the star marks a filter for which
// the file gave no Q.
QString requestedText(const model::RoomEqFilter &filter)
{
    // As the file gives them, without padding zeros.
    return (filter.enabled ? QString() : QStringLiteral("OFF ")) + typeName(filter.type) + u' '
        + QString::number(filter.frequencyHz, 'g', 7) + QStringLiteral(" Hz ")
        + QString::number(filter.gainDb, 'g', 7) + QStringLiteral(" dB Q ")
        + (filter.qGiven ? QString::number(filter.q, 'g', 7) : QStringLiteral("0.707*"));
}

// Uses the same word order as requestedText so that the two columns can be compared, but with
// fixed decimals. The Q is worked out from the band by EqService, and a type other than LS or HS
// reads as PK.
QString storedText(const model::EqBand &band)
{
    const model::EqService rules;
    const QString type = band.type == int(model::FilterType::LS) ? QStringLiteral("LS")
        : band.type == int(model::FilterType::HS)                ? QStringLiteral("HS")
                                                                 : QStringLiteral("PK");
    const auto fixed = [](std::int32_t value, int decimals) {
        return QString::fromStdString(model::RoomEqWriter::fixed(value, decimals));
    };
    return (band.isBypassed() ? QStringLiteral("OFF ") : QString()) + type + u' '
        + fixed(band.frequency, 1) + QStringLiteral(" Hz ") + fixed(band.gain, 1)
        + QStringLiteral(" dB Q ") + fixed(rules.getQValue(band), 2);
}

} // namespace

QString RoomEqPreview::issueText(const model::RoomEqIssue &issue)
{
    const QString line = QString::number(issue.line);
    const QString detail = QString::fromStdString(issue.detail);
    // Utf16 is reported without a line number. Unreadable leaves the switch for the last return,
    // as would an unknown kind.
    switch (issue.kind) {
    case model::RoomEqIssue::Kind::Unsupported:
        return text::text(u"roomeq.unsupported",
            { { QStringLiteral("line"), line }, { QStringLiteral("type"), detail } });
    case model::RoomEqIssue::Kind::NotApplied:
        return text::text(u"roomeq.notApplied",
            { { QStringLiteral("line"), line }, { QStringLiteral("name"), detail } });
    case model::RoomEqIssue::Kind::NotUtf8:
        return text::text(u"roomeq.notUtf8", { { QStringLiteral("line"), line } });
    case model::RoomEqIssue::Kind::Utf16:
        return text::text(u"roomeq.utf16");
    case model::RoomEqIssue::Kind::Unreadable:
        break;
    }
    return text::text(u"roomeq.unreadable", { { QStringLiteral("line"), line } });
}

RoomEqPreview::RoomEqPreview(model::RoomEqFile file, QString fileName, QString channel,
    std::vector<model::EqBand> current, QWidget *parent)
    : QWidget(parent)
    , m_file(std::move(file))
    , m_fileName(std::move(fileName))
    , m_channel(std::move(channel))
    , m_current(std::move(current))
    , m_title(new QLabel(this))
    , m_table(new QTableWidget(this))
    , m_plot(new RoomEqPlot(this))
    , m_notes(new QLabel(this))
    , m_deviation(new QLabel(this))
    , m_keep(new QCheckBox(this))
    , m_apply(new QPushButton(this))
    , m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("roomeq-preview"));
    m_title->setWordWrap(true);
    m_notes->setWordWrap(true);
    m_deviation->setWordWrap(true);
    m_table->setColumnCount(3);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Lets Enter press Apply in the surrounding dialog.
    m_apply->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_plot, 2);
    layout->addWidget(m_notes);
    layout->addWidget(m_deviation);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_keep, 1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    layout->addLayout(buttons);

    connect(m_keep, &QCheckBox::toggled, this, &RoomEqPreview::remap);
    connect(m_apply, &QPushButton::clicked, this, &RoomEqPreview::applyRequested);
    connect(m_cancel, &QPushButton::clicked, this, &RoomEqPreview::cancelRequested);
    // Comes last because it fills the widgets set up above. The box starts unchecked, so the first
    // mapping is made without keeping the remaining bands.
    remap();
}

void RoomEqPreview::applyScale(int base)
{
    QFont scaled = font();
    // QFont takes only pixel sizes above zero.
    scaled.setPixelSize(std::max(1, base));
    setFont(scaled);
    const int row = QFontMetrics(scaled).height() + base / 3;
    // The row height has to be in place before fitTableHeight, which multiplies by it.
    m_table->verticalHeader()->setDefaultSectionSize(row);
    m_table->verticalHeader()->setMinimumSectionSize(row);
    fitTableHeight();
}

void RoomEqPreview::fitTableHeight()
{
    // A short table takes no more room than its rows; a long one scrolls.
    const int rows = std::max(1, m_table->rowCount());
    // With a header of 30, three rows of 24 and a frame of 1 the limit is 30 + 72 + 2 = 104
    // pixels. An empty table still gets the room of one row.
    m_table->setMaximumHeight(m_table->horizontalHeader()->sizeHint().height()
        + rows * m_table->verticalHeader()->defaultSectionSize() + 2 * m_table->frameWidth());
}

void RoomEqPreview::remap()
{
    auto mapped
        = model::RoomEqMapper::map(m_file, m_current, { .keepRemaining = m_keep->isChecked() });
    // When the mapping fails, Apply is disabled and the former mapping stays in m_mapping, which
    // is an empty one on the first call.
    m_apply->setEnabled(mapped.isOk());
    if (mapped)
        m_mapping = std::move(mapped.value());
    // The comparison needs the new mapping, and retranslate prints its largest deviation, so this
    // order has to stay.
    m_comparison = model::RoomEqResponse::compare(m_file.filters, m_mapping.bands);
    m_plot->setComparison(m_comparison);
    fillTable();
    retranslate();
}

void RoomEqPreview::fillTable()
{
    // The rows must exist before setItem can fill them. The table owns its items and deletes those
    // that are replaced, so repeated remaps do not pile them up.
    m_table->setRowCount(int(m_mapping.rows.size()));
    int row = 0;
    for (const model::RoomEqMappingRow &entry : m_mapping.rows) {
        // Bands count from zero in the mapping and from one on screen. The order of the cells
        // matches the header labels set in retranslate.
        const QString cells[] = { QString::number(entry.band + 1), requestedText(entry.requested),
            storedText(entry.stored) };
        for (int column = 0; column < 3; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(Qt::AlignCenter);
            m_table->setItem(row, column, item);
        }
        ++row;
    }
    fitTableHeight();
}

void RoomEqPreview::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Builds every text anew from its key and the current mapping, and can therefore be called at any
// time after the constructor has made the widgets.
void RoomEqPreview::retranslate()
{
    m_title->setText(text::text(u"roomeq.title",
        { { QStringLiteral("file"), m_fileName }, { QStringLiteral("channel"), m_channel } }));
    m_table->setHorizontalHeaderLabels({ text::text(u"roomeq.band"),
        text::text(u"roomeq.requested"), text::text(u"roomeq.stored") });
    m_table->setAccessibleName(text::text(u"roomeq.stored"));

    QStringList notes;
    const std::size_t used = m_mapping.rows.size();
    // With 10 bands and 6 rows the note names bands 7 to 10. When the rows fill the channel there
    // is no rest to speak of.
    if (used < m_mapping.bands.size()) {
        notes << text::text(m_keep->isChecked() ? u"roomeq.restKept" : u"roomeq.restFlat",
            { { QStringLiteral("from"), QString::number(used + 1) },
                { QStringLiteral("to"), QString::number(m_mapping.bands.size()) } });
    }
    if (std::any_of(m_file.filters.begin(), m_file.filters.end(),
            [](const model::RoomEqFilter &f) { return !f.qGiven; }))
        notes << text::text(u"roomeq.defaultSlope");
    // Tests whether a preamp was given, not its value, so one of 0 dB is listed too.
    if (m_file.preampDb) {
        notes << text::text(u"roomeq.preamp",
            { { QStringLiteral("db"), QString::number(*m_file.preampDb, 'f', 1) } });
    }
    for (const model::RoomEqIssue &issue : m_file.issues)
        notes << issueText(issue);
    m_notes->setText(notes.join(u'\n'));
    // A hidden label takes no room in the layout, so an import without notes leaves no gap.
    m_notes->setVisible(!notes.isEmpty());

    const QString deviation = text::text(u"roomeq.deviation",
        { { QStringLiteral("db"), QString::number(m_comparison.maxDeviationDb, 'f', 2) },
            { QStringLiteral("hz"), QString::number(m_comparison.maxDeviationHz, 'f', 0) } });
    m_deviation->setText(deviation);
    // The plot is pure drawing, so a screen reader gets the deviation sentence as its name.
    m_plot->setAccessibleName(deviation);
    m_keep->setText(text::text(u"roomeq.keep"));
    m_keep->setAccessibleName(m_keep->text());
    m_apply->setText(text::text(u"roomeq.apply"));
    m_apply->setAccessibleName(m_apply->text());
    m_cancel->setText(text::text(u"roomeq.cancel"));
    m_cancel->setAccessibleName(m_cancel->text());
}

} // namespace ui
