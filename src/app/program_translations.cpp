/*
 * Loads the one translator that the language needs and installs it in the application, noting
 * success in a flag that the destructor checks. The QCoreApplication must already exist, because
 * installTranslator fails without one.
 */
#include "app/program_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace zelm {

ProgramTranslations::ProgramTranslations(Language language) {
    if (language == Language::Japanese) {
        // Qt's own texts are English at the source.
        qtInstalled_ = qtTexts_.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                       QCoreApplication::installTranslator(&qtTexts_);
    } else {
        // A file that fails to load is not installed and the flag stays false.
        ownInstalled_ = ownTexts_.load(QStringLiteral(":/i18n/zelm_en.qm")) &&
                        QCoreApplication::installTranslator(&ownTexts_);
    }
}

ProgramTranslations::~ProgramTranslations() {
    if (ownInstalled_) QCoreApplication::removeTranslator(&ownTexts_);
    if (qtInstalled_) QCoreApplication::removeTranslator(&qtTexts_);
}

}  // namespace zelm
