/*
 * The chart windows share one frame: the constructor sets the window's name, caption and client
 * size. A subclass then builds its panel row with buildTopPanel, adds its own controls, closes the
 * row with endTopPanel and places the module's chart with showChart. Titles are read and written
 * through whichever chart the subclass returns from anyChart.
 */
#include "statistics/chart_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "statistics/statistics_window.h"

namespace statistics {

ChartWindow::ChartWindow(const char *name, const QString &caption, int width, int height, QWidget *parent)
    : forms::TFormBase(parent), width_(width), height_(height) {
  frameWindow(this, name, caption, width, height);
}

QHBoxLayout *ChartWindow::buildTopPanel(int panelHeight, int marginX, int marginY, QVBoxLayout *&column) {
  column = panelColumn(this, width_, height_);
  Panel1 = Panel(this, "Panel1", QFrame::Panel, QFrame::Raised);
  Panel1->setFixedHeight(panelHeight);
  auto *row = new QHBoxLayout(Panel1);
  row->setContentsMargins(marginX, marginY, marginX, marginY);
  return row;
}

// Adds to Panel1, so it must follow buildTopPanel, which creates that panel.
void ChartWindow::endTopPanel(QHBoxLayout *row) {
  Panel3 = Panel(Panel1, "Panel3", QFrame::VLine, QFrame::Sunken);
  row->addWidget(Panel3);
  BitBtn1 = closeButton(Panel1);
  row->addWidget(BitBtn1);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

// The chart's own widget becomes Chart1; stretch decides how much of the layout's spare room it
// takes.
void ChartWindow::showChart(Chart *made, QBoxLayout *layout, int stretch) {
  Chart1 = forms::named(made->widget(), "Chart1");
  layout->addWidget(Chart1, stretch);
}

void ChartWindow::BitBtn1Click() {
  forms::CloseFormClick(this);
}

// anyChart is not const, so it is reached through a const_cast.
QString ChartWindow::chartTitle() const {
  return const_cast<ChartWindow *>(this)->anyChart().title();
}

void ChartWindow::setChartTitle(const QString &title) {
  anyChart().setTitle(title);
}

}  // namespace statistics
