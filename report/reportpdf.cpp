/*
 * Paints the report as a PDF held in memory. reportPdf runs layOut twice on one writer: first with
 * a Pages that has no painter and only counts, then with one that paints and knows the total.
 * Pages keeps a cursor, m_y, which its methods move down the page, and it breaks the page when the
 * next block does not fit. Both runs must move the cursor alike, so text is measured in either and
 * only the drawing depends on the painter. Curves go through paintCurve, which scales to the area
 * it is given and needs nothing from Pages.
 */
#include "report/reportpdf.h"

#include "report/reportcurve.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace report {

namespace {

// Dots per inch of the writer; the layout below is in points (1/72 inch).
constexpr int kResolution = 300;
// Device units per point, 300 / 72 = 4.17. Distances are multiplied by it; font sizes are not,
// since Qt converts those by the resolution of the device the text is laid out for.
constexpr double kPoint = kResolution / 72.0;

constexpr double kBodySize = 9.0;
constexpr double kFooterSpace = 16.0; // points kept below the body for the footer line
constexpr double kCellPadding = 2.5;
// In points. layOut keeps this much free below an equalizer's heading, and paintCurve derives its
// line widths from it.
constexpr double kCurveHeight = 190.0;

// The same axes as the HTML page's curves.
constexpr double kLowest = 20.0;
constexpr double kHighest = 20000.0;
constexpr double kGainMin = -24.0;
constexpr double kGainMax = 12.0;
constexpr std::size_t kColumns = 360;

// The font the package depends on for Chinese, registered from its file where the font
// configuration does not list it.
constexpr const char *kCjkFamily = "WenQuanYi Micro Hei";
constexpr const char *kCjkFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

QFont reportFont(double points, bool bold = false)
{
    // The static local makes this run once per process, when the first font is asked for. If the
    // file cannot be loaded, the family list below still offers DejaVu Sans.
    static const bool registered = [] {
        if (!QFontDatabase::families().contains(QLatin1String(kCjkFamily)))
            QFontDatabase::addApplicationFont(QLatin1String(kCjkFile));
        return true;
    }();
    (void)registered;
    QFont font;
    font.setFamilies({ QLatin1String(kCjkFamily), QStringLiteral("DejaVu Sans") });
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The lines of `text` wrapped to `width` device units, between words where it can and
// anywhere else, so that no text runs out of its cell.
class WrappedText
{
public:
    // Line breaks depend on the metrics of the target device, so the writer is passed in even when
    // nothing will be painted.
    WrappedText(const QString &text, const QFont &font, QPaintDevice *device, double width)
        : m_layout(text, font, device)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        // createLine returns an invalid line once the text is used up. The width has to be set
        // before the height is read, since it decides what goes on the line.
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, m_height));
            m_height += line.height();
        }
        m_layout.endLayout();
    }

    [[nodiscard]] double height() const { return m_height; }
    void draw(QPainter &painter, const QPointF &at) const { m_layout.draw(&painter, at); }

private:
    QTextLayout m_layout;
    double m_height = 0;
};

// Lays the report out page by page. It runs twice over the same document: once to count the
// pages, once to paint them with "page / pages" in every footer.
class Pages
{
public:
    // A null painter makes a counting run. The body starts at the origin because painting on the
    // writer starts at the corner inside the margins. On A4 the 270 mm between the margins are
    // about 3189 units, less 67 for the footer.
    Pages(QPdfWriter &writer, QPainter *painter, const ReportDocument &document, int total)
        : m_writer(writer)
        , m_painter(painter)
        , m_document(document)
        , m_total(total)
        , m_body(QPointF(0, 0),
              QSizeF(writer.pageLayout().paintRectPixels(kResolution).size())
                  - QSizeF(0, kFooterSpace * kPoint))
        , m_font(reportFont(kBodySize))
        , m_bold(reportFont(kBodySize, true))
    {
        // The first page opens with the painter, so it is started here without asking the writer
        // for a new one; m_page already counts it as 1.
        startPage();
    }

    [[nodiscard]] int pages() const { return m_page; }

    void newPage()
    {
        // The writer can only change pages while it is being painted on. The page number and the
        // cursor advance in both runs.
        if (m_painter)
            m_writer.newPage();
        ++m_page;
        startPage();
    }

    void title(const std::string &text) { heading(text, 18.0, 10.0); }
    void section(const std::string &text) { heading(text, 13.0, 8.0); }
    // `keep` points of what follows stay on the heading's page.
    void subsection(const std::string &text, double keep = 40.0) { heading(text, 10.5, 5.0, keep); }

    // A new page for a channel (or the summary): its title at the top, and again above every
    // page its tables run on to.
    void chapter(const std::string &text)
    {
        // The order matters: clearing m_running first keeps the previous chapter's title off the
        // new page, and setting it only after section() keeps this chapter's title from appearing
        // twice on its first page.
        m_running.clear();
        newPage();
        section(text);
        m_running = text;
    }

    void paragraph(const std::string &text)
    {
        const WrappedText wrapped(qs(text), m_font, &m_writer, m_body.width());
        keepRoom(wrapped.height());
        if (m_painter)
            wrapped.draw(*m_painter, QPointF(m_body.left(), m_y));
        m_y += wrapped.height() + 4.0 * kPoint;
    }

    void curve(const CurveInput &input)
    {
        const double height = kCurveHeight * kPoint;
        // A curve is never split: it moves to the next page whole.
        keepRoom(height);
        if (m_painter) {
            m_painter->save();
            paintCurve(*m_painter, QRectF(m_body.left(), m_y, m_body.width(), height), input,
                qs(m_document.sumCaption), reportFont(7.0));
            m_painter->restore();
        }
        m_y += height + 6.0 * kPoint;
    }

    // A table whose rows break across pages, its head (when it has one) repeated on each.
    void table(const std::vector<std::string> &heads,
        const std::vector<std::vector<std::string>> &rows, const std::vector<double> &shares)
    {
        m_heads = &heads;
        // cellWidth, rowHeight and tableRow read these pointers, so they work only while table()
        // runs. The pointers may refer to temporaries of the caller, such as the empty heads from
        // rows(), and are cleared before returning. shares are fractions of the body's width, at
        // least one for each cell of a row.
        m_shares = &shares;
        if (!heads.empty()) {
            // A head alone at the foot of a page goes over with its first row.
            const double first = rows.empty() ? 0.0 : rowHeight(rows.front(), m_font);
            keepRoom(rowHeight(heads, m_bold) + first);
            tableRow(heads, m_bold, true);
        }
        for (const std::vector<std::string> &row : rows) {
            const double height = rowHeight(row, m_font);
            // The same test as in keepRoom, written out because the head has to be drawn again
            // after the break. The row is then drawn without a second test, so one row causes at
            // most one break here.
            if (m_y + height > m_body.bottom() && m_y > m_pageTop) {
                newPage();
                if (!heads.empty())
                    tableRow(heads, m_bold, true);
            }
            tableRow(row, m_font, false);
        }
        m_heads = nullptr;
        m_shares = nullptr;
        // The gap may carry the cursor past the body's bottom; the next block's room test then
        // starts a new page.
        m_y += 6.0 * kPoint;
    }

    void rows(const std::vector<ReportRow> &rows)
    {
        std::vector<std::vector<std::string>> cells;
        cells.reserve(rows.size());
        for (const ReportRow &row : rows)
            cells.push_back({ row.caption, row.value });
        table({}, cells, kRowShares);
    }

private:
    static inline const std::vector<double> kRowShares { 0.42, 0.58 };

    // points, after and keep are all in points. keep is only tested for, not added to the cursor,
    // so what follows starts right after the gap.
    void heading(const std::string &text, double points, double after, double keep = 40.0)
    {
        const WrappedText wrapped(qs(text), reportFont(points, true), &m_writer, m_body.width());
        // Kept with at least a few lines of what follows it.
        keepRoom(wrapped.height() + (after + keep) * kPoint);
        if (m_painter)
            wrapped.draw(*m_painter, QPointF(m_body.left(), m_y));
        m_y += wrapped.height() + after * kPoint;
    }

    // A new page unless `height` fits below; a page that is still empty takes anything.
    void keepRoom(double height)
    {
        // m_y equals m_pageTop while nothing has been placed on the page. Without the second
        // condition a block taller than the body would leave an empty page behind.
        if (m_y + height > m_body.bottom() && m_y > m_pageTop)
            newPage();
    }

    [[nodiscard]] double cellWidth(std::size_t column) const
    {
        // Padding comes off both sides: a share of 0.42 of A4's 2126 units is 893, which leaves
        // 872 for the text.
        return (*m_shares)[column] * m_body.width() - 2.0 * kCellPadding * kPoint;
    }

    // The tallest cell sets the height. Font and cell width must be those tableRow draws with, or
    // the text would not match its box.
    [[nodiscard]] double rowHeight(const std::vector<std::string> &cells, const QFont &font) const
    {
        double height = 0;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const WrappedText wrapped(qs(cells[c]), font, &m_writer, cellWidth(c));
            height = std::max(height, wrapped.height());
        }
        return height + 2.0 * kCellPadding * kPoint;
    }

    void tableRow(const std::vector<std::string> &cells, const QFont &font, bool head)
    {
        const double height = rowHeight(cells, font);
        if (m_painter) {
            double x = m_body.left();
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const double width = (*m_shares)[c] * m_body.width();
                const QRectF cell(x, m_y, width, height);
                // In a table without heads the first column holds captions and is shaded like a
                // head, as in rows(). A single-column list, such as the differing fields, stays
                // unshaded.
                if (head || (m_heads->empty() && c == 0 && cells.size() > 1))
                    m_painter->fillRect(cell, QColor(0xee, 0xee, 0xee));
                m_painter->setPen(QPen(QColor(0x88, 0x88, 0x88), 0.5 * kPoint));
                m_painter->drawRect(cell);
                const WrappedText wrapped(qs(cells[c]), font, &m_writer, cellWidth(c));
                m_painter->setPen(Qt::black);
                wrapped.draw(
                    *m_painter, QPointF(x + kCellPadding * kPoint, m_y + kCellPadding * kPoint));
                x += width;
            }
        }
        m_y += height;
    }

    void startPage()
    {
        m_y = m_body.top();
        if (!m_running.empty()) {
            const WrappedText running(
                qs(m_running), reportFont(8.0, true), &m_writer, m_body.width());
            if (m_painter) {
                m_painter->setPen(QColor(0x55, 0x55, 0x55));
                running.draw(*m_painter, QPointF(m_body.left(), m_y));
            }
            m_y += running.height() + 4.0 * kPoint;
        }
        // Taken after the running title, so a page that holds nothing but that title still counts
        // as empty.
        m_pageTop = m_y;
        // The footer lies outside the body and does not move the cursor, so the counting run can
        // stop here.
        if (!m_painter)
            return;
        // The footer: the report, the unit and the page, one line below the body.
        QString footer = qs(m_document.title) + QStringLiteral(" · ") + qs(m_document.unit)
            + QStringLiteral(" · ") + qs(m_document.pageCaption);
        // The closing braces belong to the pattern, so {{pages}} is left for the next line. On
        // page 3 of 12, "{{page}} / {{pages}}" becomes "3 / 12".
        footer.replace(QStringLiteral("{{page}}"), QString::number(m_page));
        footer.replace(QStringLiteral("{{pages}}"), QString::number(m_total));
        const QFont font = reportFont(7.5);
        const WrappedText wrapped(footer, font, &m_writer, m_body.width());
        m_painter->setPen(QPen(QColor(0x88, 0x88, 0x88), 0.5 * kPoint));
        // The rule sits 4 points below the body and the text 2 points lower, which leaves 10 of
        // the 16 footer points for the text.
        const double line = m_body.bottom() + 4.0 * kPoint;
        m_painter->drawLine(QPointF(m_body.left(), line), QPointF(m_body.right(), line));
        // Black also stays set for what follows: heading() and paragraph() choose no pen of their
        // own.
        m_painter->setPen(Qt::black);
        wrapped.draw(*m_painter, QPointF(m_body.left(), line + 2.0 * kPoint));
    }

    QPdfWriter &m_writer;
    QPainter *m_painter;
    const ReportDocument &m_document;
    // 0 in the counting run, which paints no footer.
    int m_total;
    QRectF m_body;
    QFont m_font;
    QFont m_bold;
    int m_page = 1;
    // Top edge of the next block in device units; it only grows within a page.
    double m_y = 0;
    double m_pageTop = 0;
    const std::vector<std::string> *m_heads = nullptr;
    const std::vector<double> *m_shares = nullptr;
    std::string m_running; // the chapter's title, for the pages it runs on to
};

void compares(Pages &pages, const ReportDocument &document, const std::vector<ReportCompare> &list)
{
    static const std::vector<double> countShares { 0.7, 0.3 };
    static const std::vector<double> fieldShares { 1.0 };
    for (const ReportCompare &compare : list) {
        pages.subsection(compare.title);
        if (compare.equal()) {
            pages.paragraph(document.sameCaption);
            continue;
        }
        std::vector<std::vector<std::string>> counts;
        for (const ReportRow &row : compare.counts)
            counts.push_back({ row.caption, row.value });
        pages.table({ document.channelHead, document.countHead }, counts, countShares);
        // Each field becomes a row of its own, so a long list can break across pages between any
        // two of them.
        std::vector<std::vector<std::string>> fields;
        for (const std::string &field : compare.fields)
            fields.push_back({ field });
        pages.table({}, fields, fieldShares);
    }
}

// Both runs must make the same calls in the same order, or the total in the footers would not
// match the pages painted. Nothing here may therefore depend on whether Pages paints.
void layOut(Pages &pages, const ReportDocument &document)
{
    // One share for each of the six band cells, adding up to 1. bandHeads may not have more
    // entries than this, since the shares are indexed by column.
    static const std::vector<double> bandShares { 0.22, 0.17, 0.15, 0.12, 0.18, 0.16 };
    pages.title(document.title);
    pages.section(document.coverTitle);
    pages.rows(document.cover);
    pages.section(document.identityTitle);
    pages.rows(document.identity);
    if (!document.modeCompares.empty()) {
        pages.section(document.compareTitle);
        compares(pages, document, document.modeCompares);
    }
    for (const ReportFamily &family : document.families) {
        for (const ReportPage &page : family.pages) {
            pages.chapter(family.title + " · " + page.title);
            for (const ReportEq &eq : page.eqs) {
                // Asking for the curve's full height keeps heading and curve together: the page
                // must have room for the heading, its 5 point gap and 190 points more.
                pages.subsection(eq.title, kCurveHeight);
                pages.curve(eq.curve);
                std::vector<std::vector<std::string>> bands;
                for (const ReportBandRow &band : eq.bands)
                    bands.push_back(
                        { band.band, band.frequency, band.gain, band.q, band.type, band.bypass });
                pages.table(document.bandHeads, bands, bandShares);
            }
            if (!page.rows.empty())
                pages.rows(page.rows);
        }
    }
    if (!document.familyCompares.empty()) {
        pages.chapter(document.compareTitle);
        compares(pages, document, document.familyCompares);
    }
}

// Logarithmic: 20 to 20000 Hz span three decades, each a third of the width. 200 Hz lies at 1/3
// and 1000 Hz at log10(50) / 3 = 0.566. hertz must be above zero.
double xOf(const QRectF &plot, double hertz)
{
    return plot.left()
        + std::log10(hertz / kLowest) / std::log10(kHighest / kLowest) * plot.width();
}

// Device y grows downwards, so the highest gain is at the top and 0 dB lies 12 / 36, a third, of
// the way down. Clamping one decibel beyond the scale keeps steep filters within reach yet outside
// the plot: -60 dB is placed at -25, where paintCurve's clip hides it.
double yOf(const QRectF &plot, double decibels)
{
    const double clamped = std::clamp(decibels, kGainMin - 1.0, kGainMax + 1.0);
    return plot.top() + (kGainMax - clamped) / (kGainMax - kGainMin) * plot.height();
}

// gains are hundredths of a decibel, so -350 is drawn at -3.5 dB. There must be one for each
// frequency, in the same order.
template<typename Gains>
QPainterPath pathOf(const QRectF &plot, const std::vector<double> &frequencies, const Gains &gains)
{
    QPainterPath path;
    for (std::size_t c = 0; c < frequencies.size(); ++c) {
        const QPointF point(
            xOf(plot, frequencies[c]), yOf(plot, static_cast<double>(gains[c]) / 100.0));
        if (c == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

// 500 gives "500" and 20000 gives "20k". The division drops any remainder, so from 1000 up this
// suits whole thousands, which is what the grid uses.
QString frequencyLabel(double hertz)
{
    const int whole = static_cast<int>(hertz);
    return whole >= 1000 ? QString::number(whole / 1000) + u'k' : QString::number(whole);
}

} // namespace

// Case does not matter. Any other name, an empty one included, gives no value and leaves the
// choice of a default to the caller.
std::optional<PageSize> pageSizeOf(const QString &name)
{
    if (name.compare(QLatin1String("a4"), Qt::CaseInsensitive) == 0)
        return PageSize::A4;
    if (name.compare(QLatin1String("letter"), Qt::CaseInsensitive) == 0)
        return PageSize::Letter;
    return std::nullopt;
}

// The names are ones pageSizeOf reads back as the same size.
QString pageSizeName(PageSize size)
{
    return size == PageSize::Letter ? QStringLiteral("letter") : QStringLiteral("a4");
}

// Goes by the locale's territory and not its language: en_US gives Letter, en_GB gives A4.
PageSize defaultPageSize(const QLocale &locale)
{
    switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Philippines:
        return PageSize::Letter;
    default:
        return PageSize::A4;
    }
}

// Leaves the painter's font, pen, brush and antialiasing changed, so a caller that goes on
// painting has to save and restore around it, as Pages::curve does.
void paintCurve(QPainter &painter, const QRectF &area, const CurveInput &input,
    const QString &sumCaption, const QFont &font)
{
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const double line = metrics.height();
    // An area 380 units high gives 2, so the sum's line of 2.0 becomes 4 units wide and keeps its
    // proportion at any size.
    const double unit = area.height() / kCurveHeight; // device units per point of the curve
    // Four line heights on the left hold the gain labels; the three left below the plot hold the
    // frequency labels and the legend.
    const QRectF plot(area.left() + 4.0 * line, area.top() + 0.5 * line, area.width() - 4.5 * line,
        area.height() - 3.5 * line);
    const CurveColumns curve = computeCurve(input, kColumns);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x44, 0x44, 0x44), 0.8 * unit));
    painter.setBrush(Qt::white);
    painter.drawRect(plot);
    // drawPath fills with the current brush, so the white one left set would cover the grid under
    // each curve.
    painter.setBrush(Qt::NoBrush);
    for (const double hertz :
        { 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 }) {
        const double x = xOf(plot, hertz);
        painter.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 0.5 * unit));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(QColor(0x33, 0x33, 0x33));
        const QString label = frequencyLabel(hertz);
        painter.drawText(QPointF(x - metrics.horizontalAdvance(label) / 2.0,
                             plot.bottom() + metrics.ascent() + 0.45 * line),
            label);
    }
    // Seven lines from -24 to 12. These steps are exact in a double, so the comparison with 0.0
    // does find the zero line, which is drawn darker.
    for (double gain = kGainMin; gain <= kGainMax; gain += 6.0) {
        const double y = yOf(plot, gain);
        painter.setPen(
            QPen(gain == 0.0 ? QColor(0x88, 0x88, 0x88) : QColor(0xcc, 0xcc, 0xcc), 0.5 * unit));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(QColor(0x33, 0x33, 0x33));
        const QString label = QString::number(static_cast<int>(gain));
        painter.drawText(QPointF(plot.left() - metrics.horizontalAdvance(label) - 0.4 * line,
                             y + metrics.ascent() / 2.5),
            label);
    }

    painter.save();
    // yOf lets curves run a little past the scale; the clip cuts them off at the frame until
    // restore() lifts it for the legend.
    painter.setClipRect(plot);
    for (std::size_t b = 0; b < curve.bands.size(); ++b) {
        // curve.bands has to run parallel to input.bands, one response per band in the same order.
        const bool bypassed = input.bands[b].isBypassed();
        QPen pen(bypassed ? QColor(0xaa, 0xaa, 0xaa) : QColor(0x3b, 0x6e, 0xa5), 0.8 * unit);
        if (bypassed)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.drawPath(pathOf(plot, curve.frequencies, curve.bands[b]));
    }
    QPen filterPen(QColor(0xb3, 0x59, 0x00), 1.0 * unit);
    filterPen.setStyle(Qt::DashLine);
    painter.setPen(filterPen);
    if (!curve.highPass.empty())
        painter.drawPath(pathOf(plot, curve.frequencies, curve.highPass));
    if (!curve.lowPass.empty())
        painter.drawPath(pathOf(plot, curve.frequencies, curve.lowPass));
    // Drawn last so that the sum lies on top of the bands and filters.
    painter.setPen(QPen(Qt::black, 2.0 * unit));
    painter.drawPath(pathOf(plot, curve.frequencies, curve.sum));
    painter.restore();

    const double legend = area.bottom() - 0.6 * line;
    painter.setPen(QPen(Qt::black, 2.0 * unit));
    painter.drawLine(QPointF(plot.left(), legend - metrics.ascent() / 3.0),
        QPointF(plot.left() + 2.0 * line, legend - metrics.ascent() / 3.0));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(plot.left() + 2.5 * line, legend), sumCaption);
    const QString axes = QStringLiteral("Hz / dB");
    painter.drawText(QPointF(plot.right() - metrics.horizontalAdvance(axes), legend), axes);
}

QByteArray reportPdf(const ReportDocument &document, PageSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Must be kResolution, from which kPoint and the body's size are reckoned.
    writer.setResolution(kResolution);
    writer.setPageLayout(
        QPageLayout(QPageSize(size == PageSize::Letter ? QPageSize::Letter : QPageSize::A4),
            QPageLayout::Portrait, QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
    writer.setTitle(qs(document.title));
    writer.setCreator(QStringLiteral("MZ350 Control"));

    int total = 0;
    {
        // The writer only supplies its metrics and page size here. The total of 0 is never
        // printed, as this run paints no footer.
        Pages counting(writer, nullptr, document, 0);
        layOut(counting, document);
        total = counting.pages();
    }
    QPainter painter(&writer);
    Pages pages(writer, &painter, document, total);
    layOut(pages, document);
    // Ending the painter completes the PDF in the buffer, so it has to come before bytes is
    // returned.
    painter.end();
    return bytes;
}

} // namespace report
