#pragma once
// The scripted lesson battles of a new player. Only what the battle HUD asks so far; the tutorial
// battle fills it (see docs/pending.md).

class Tutorial_Battle {
public:
    static Tutorial_Battle* getInstance();

    // A lesson battle is running.
    bool isActive() const;

private:
    Tutorial_Battle() = default;
};
