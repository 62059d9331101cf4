// vomr, the Glowmere editor. The wizard comes later; for now the program starts
// its application object and ends.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Orvane");
    QApplication::setApplicationName("Glowmere");
    return 0;
}
