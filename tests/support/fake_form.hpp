#pragma once

// Plain values standing in for the window, with the window's one reaction built in: a change
// of a check box's state runs that box's handling, as the real box's signal does.

#include <array>
#include <functional>
#include <string>

#include "launch/form_state.hpp"

namespace corvalen::testing {

struct FakeForm final : launch::FormState {
    std::array<std::string, 6> labels{};
    std::array<int, 4> boxes{};
    std::string directory = "/music";
    std::string selection = "song.spc";
    bool play = true;
    std::function<void(launch::CheckBox)> onBoxChanged;

    std::string labelCaption(launch::Label label) const override {
        return labels[static_cast<std::size_t>(label)];
    }
    void setLabelCaption(launch::Label label, const std::string& caption) override {
        labels[static_cast<std::size_t>(label)] = caption;
    }
    std::string directoryPath() const override { return directory; }
    std::string selectedFileName() const override { return selection; }
    bool playEnabled() const override { return play; }
    void setPlayEnabled(bool enabled) override { play = enabled; }
    int checkBoxState(launch::CheckBox box) const override {
        return boxes[static_cast<std::size_t>(box)];
    }
    void setCheckBoxState(launch::CheckBox box, int state) override {
        int& current = boxes[static_cast<std::size_t>(box)];
        if (current == state) return;
        current = state;
        if (onBoxChanged) onBoxChanged(box);
    }
};

}  // namespace corvalen::testing
