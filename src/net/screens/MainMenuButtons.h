#pragma once

#include <cstdint>

class CGump;

// The column of menu buttons that the main menu, the account-login panel, the server list, the character
// selection and the stats page of character creation share.
void AddMainMenuButtons(CGump* gump);

// The web addresses the menu opens (settings; the defaults point at the game's own site).
struct MenuWebPages
{
    const char* account = "https://account.vantor-online.example/";
    const char* accountJapanese = "https://account.vantor-online.example/jp/";
    const char* signUp = "https://account.vantor-online.example/signup";
    const char* support = "https://support.vantor-online.example/";
    const char* ratings = "https://ratings.vantor-online.example/";
};
[[nodiscard]] MenuWebPages& GetMenuWebPages();

// The buttons' callbacks (the argument is the button's parent).
void OpenAccountWebPage(CGump* parent);
void QuitFromMenu(CGump* parent);
void OpenSignUpWebPage(CGump* parent);
void OpenSupportWebPage(CGump* parent);
void ReplayIntroMovie(CGump* parent);
void ShowCreditsFromMenu(CGump* parent);
void OpenRatingsWebPage(CGump* parent);

// The system language counts as English when it names none or begins with "enu".
[[nodiscard]] bool IsSystemLanguageEnglish();
