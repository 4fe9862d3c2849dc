#pragma once

#include "model/eq/eqband.h"
#include "model/roomeq/roomeqfile.h"
#include "model/roomeq/roomeqmapping.h"
#include "model/roomeq/roomeqresponse.h"

#include <QString>
#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ui {

class RoomEqPlot;

// What importing a measurement file into a channel would do, before anything is written: the
// table of requested filters and the bands that store them, the lines that gave no band, the
// preamp the file asks for (shown, not applied), both response curves and the largest deviation
// between them, and whether the other bands turn flat or stay. Apply and Cancel only announce the
// choice. Holds text keys and re-reads them on a language change. UI thread.
class RoomEqPreview : public QWidget
{
    Q_OBJECT

public:
    // `current` are the channel's bands now; the file must fit them (RoomEqMapper::map is ok).
    RoomEqPreview(model::RoomEqFile file, QString fileName, QString channel,
        std::vector<model::EqBand> current, QWidget *parent = nullptr);

    // The bands as Apply would store them, for the keep choice in force.
    [[nodiscard]] const model::RoomEqMapping &mapping() const { return m_mapping; }
    [[nodiscard]] const model::RoomEqResponse::Comparison &comparison() const
    {
        return m_comparison;
    }

    [[nodiscard]] QTableWidget *table() const { return m_table; }
    [[nodiscard]] RoomEqPlot *plot() const { return m_plot; }
    [[nodiscard]] QLabel *notes() const { return m_notes; }
    [[nodiscard]] QLabel *deviation() const { return m_deviation; }
    [[nodiscard]] QCheckBox *keepBox() const { return m_keep; }
    [[nodiscard]] QPushButton *applyButton() const { return m_apply; }
    [[nodiscard]] QPushButton *cancelButton() const { return m_cancel; }

    // One line of the file that gave no band, in the page's language.
    [[nodiscard]] static QString issueText(const model::RoomEqIssue &issue);

    // Text size in pixels, from the dialog around it.
    void applyScale(int base);

Q_SIGNALS:
    void applyRequested();
    void cancelRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void remap();
    void fillTable();
    void fitTableHeight();
    void retranslate();

    model::RoomEqFile m_file;
    QString m_fileName;
    QString m_channel;
    std::vector<model::EqBand> m_current;
    model::RoomEqMapping m_mapping;
    model::RoomEqResponse::Comparison m_comparison;

    QLabel *m_title;
    QTableWidget *m_table;
    RoomEqPlot *m_plot;
    QLabel *m_notes;
    QLabel *m_deviation;
    QCheckBox *m_keep;
    QPushButton *m_apply;
    QPushButton *m_cancel;
};

} // namespace ui
