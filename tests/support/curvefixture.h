#pragma once

#include "model/eq/eqband.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqpageservices.h"

#include <QTest>

#include <deque>
#include <vector>

namespace uitest {

// A shown curve view of 1665 x 600 (a 1600 x 500 plot) over bands owned by the fixture, with a
// clock the test moves by hand.
struct CurveFixture
{
    explicit CurveFixture(int bandCount = 3)
    {
        for (int i = 0; i < bandCount; ++i) {
            model::EqBand band;
            band.frequency = 1000 * (i + 1) * 3; // 300 Hz, 600 Hz, …
            bands.push_back(band);
        }
        view.setClock([this] { return now; });
        view.setInfoList(pointers());
        view.resize(1665, 600);
    }

    std::vector<model::EqBand *> pointers()
    {
        std::vector<model::EqBand *> list;
        for (model::EqBand &band : bands)
            list.push_back(&band);
        return list;
    }

    bool show()
    {
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    // Draws a frame now, so the handles' circles are where a press looks for them.
    void frame() { view.repaint(); }

    QPoint centerOf(int id) const
    {
        const auto c = view.handleCenter(id);
        return c ? c->toPoint() : QPoint(-1000, -1000);
    }

    double xOfHertz(double hertz) const { return view.geometry().xOfFrequency(hertz); }

    void drag(int id, QPoint to)
    {
        const QPoint from = centerOf(id);
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
    }

    double now = 0;
    ui::EqPageServices services;
    std::deque<model::EqBand> bands;
    ui::EqCurveView view { services };
};

} // namespace uitest
