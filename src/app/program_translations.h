#pragma once
// The dialog's texts in the user's language. Japanese is the source language
// of the dialog's own texts; English comes from the program's translation
// file, built into the program. Qt's own texts (file dialogs, buttons) follow
// the same choice. The core's texts come from its own table.

#include <QTranslator>

#include "base/messages.h"

namespace zelm {

// Installs the translations of `language` for as long as it lives.
class ProgramTranslations {
public:
    explicit ProgramTranslations(Language language);
    ~ProgramTranslations();
    ProgramTranslations(const ProgramTranslations&) = delete;
    ProgramTranslations& operator=(const ProgramTranslations&) = delete;

private:
    QTranslator qtTexts_;
    QTranslator ownTexts_;
    bool qtInstalled_ = false;
    bool ownInstalled_ = false;
};

}  // namespace zelm
