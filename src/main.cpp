#include "ui/application.h"

int main(int argc, char** argv) {
    ui::Application app(argc, argv);
    return 0;
}
