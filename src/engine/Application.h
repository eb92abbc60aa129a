#pragma once
// The application object: the game's delegate, called at launch and on background / foreground.

namespace engine {

// Language numbers as the game reads them.
enum LanguageType {
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageDutch,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic,
};

class Application {
public:
    Application();
    virtual ~Application();
    // The one application object (null before one is made).
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The device language number; the host sets it.
    int getCurrentLanguage() const { return language_; }
    void setCurrentLanguage(int language) { language_ = language; }

private:
    int language_ = kLanguageJapanese;
};

}  // namespace engine
