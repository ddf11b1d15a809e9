#include "ProgramStart.h"

#include "DeferredIconStyle.h"
#include "DesignFonts.h"
#include "Desktop.h"
#include "MessageBoxes.h"
#include "WindowPlaces.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

void loadToolkitTranslations(QApplication &application)
{
    auto *translator = new QTranslator(&application);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    for (const QString &folder :
         {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral(":/translations")}) {
        if (translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}

} // namespace

void prepareApplication(QApplication &application)
{
    QApplication::setApplicationName(ProgramTitle);
    // The window's menu bar is part of its layout: the window menu's picture first, the
    // client area below the bar. A desktop's global menu would take the bar out of the window
    // and move everything under it, so the bar stays in the window. (Menu bars read this when
    // they are made; asking the desktop for its menu would also cost start-up a session-bus
    // connection before the window is built.)
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // The style the toolkit chose, its standard pictures read when first drawn.
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
    loadToolkitTranslations(application);
    substituteDesignFaces();
    keepNoSettings();
    followWindowPlaces();
}
