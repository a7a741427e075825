#pragma once
// AboutForm: the about box without its widgets. It names the program and its version,
// shows the company name of the user's settings, and animates a small picture of nine
// frames (cells 0 to 8), one frame per tick of its timer.
#include <functional>

#include "drev/rules/form/form_state.h"

namespace drev::rules::main_window {

class AboutForm : public form::FormEvents {
public:
    static constexpr int kFrames = 9;
    // The timer's interval, milliseconds: the shortest tick of the system timer.
    static constexpr int kTimerInterval = 16;

    // close: what the OK button does (the window unloads).
    explicit AboutForm(std::function<void()> close = {});
    ~AboutForm() override;
    AboutForm(const AboutForm&) = delete;
    AboutForm& operator=(const AboutForm&) = delete;

    form::FormState state;
    // The frame shown: Picture1's value.
    int AnimationCell = 0;

    // Load: the animation starts at cell 2; lblCompany shows rules::state().CompanyName.
    void Form_Load();
    // Each tick shows the next frame.
    void Timer1_Timer() { AnimateLogo(); }
    // The next cell, 8 followed by 0, shown in Picture1.
    void AnimateLogo();
    void OK_Click();

    void onClick(const form::ControlId& id) override;

private:
    std::function<void()> close_;
};

}  // namespace drev::rules::main_window
