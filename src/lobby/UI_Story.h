#pragma once
// A story player nothing asks for: made on first use, never freed, and it plays nothing.

class UI_Story {
public:
    static UI_Story* getInstance();
    void PlayScript(int script);

    int m_nValue = 0;
};
