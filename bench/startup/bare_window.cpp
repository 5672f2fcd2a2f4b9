// The yardstick for the start-up benchmark: a bare Qt window of the main
// window's size and caption with a one-item menu bar over a white area.

#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class Area : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Form1");
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar;
    bar->addMenu("&File");
    layout->setMenuBar(bar);
    auto* area = new Area;
    area->setFixedSize(866, 598);
    layout->addWidget(area);
    window.move(241, 128);
    window.show();
    return QApplication::exec();
}
