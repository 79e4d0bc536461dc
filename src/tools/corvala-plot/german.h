// The language of corvala-plot's texts: German when the locale asks for it
// (see platform/language.h), else English as written.
#pragma once

void useLocaleLanguage();
