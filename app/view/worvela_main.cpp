// The program's entry: one run of the application, exit code 0.
#include <QApplication>

#include "app/view/application.h"
#include "app/view/render_command.h"

int main(int argc, char** argv) {
    if (orv::IsRenderCommand(argc, argv)) return orv::RenderCommandMain(argc, argv);
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvela"));
    orv::ApplicationOptions options;
    // Qt has taken its own options out of argv by now.
    if (argc > 1) options.commandLineFile = argv[1];
    options.preloadSynthesizer = true;
    {
        orv::Application application(options);
        application.Start();
        application.Run();
    }
    return 0;
}
