#include "launch/option_controls.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "fake_form.hpp"
#include "recording_platform.hpp"

namespace corvalen::launch {
namespace {

class OptionControlsTest : public ::testing::Test {
  protected:
    OptionControlsTest() {
        form.onBoxChanged = [this](CheckBox box) { options.checkBoxChanged(box); };
    }

    // What a click does: the state flips and the box's handling runs.
    void click(CheckBox box) {
        form.setCheckBoxState(box, form.checkBoxState(box) == kChecked ? kCleared : kChecked);
    }
    std::string fragment(Label label) const { return form.labelCaption(label); }

    testing::FakeForm form;
    testing::RecordingPlatform platform;
    OptionControls options{form, platform};
};

TEST_F(OptionControlsTest, EachBoxSetsAndClearsItsOwnFragment) {
    const std::pair<CheckBox, Label> boxes[] = {{CheckBox::EightBit, Label::EightBit},
                                                {CheckBox::Buffer, Label::Buffer},
                                                {CheckBox::Adsr, Label::Adsr},
                                                {CheckBox::Stereo, Label::Stereo}};
    const char* expected[] = {" -8", " -q ", "-x", " -z "};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [box, label] = boxes[i];
        click(box);
        EXPECT_EQ(fragment(label), expected[i]) << controlName(box);
        click(box);
        EXPECT_EQ(fragment(label), "") << controlName(box);
    }
    EXPECT_TRUE(platform.callsTo("messageBox").empty());
}

TEST_F(OptionControlsTest, RateButtonsReplaceTheFrequencyFragment) {
    const std::pair<RateOption, const char*> rates[] = {{RateOption::Hz8000, " -r 0 "},
                                                        {RateOption::Hz11025, " -r 1 "},
                                                        {RateOption::Hz22050, " -r 2 "},
                                                        {RateOption::Hz44100, " -r 3 "}};
    for (const auto& [option, text] : rates) {
        options.rateSelected(option);
        EXPECT_EQ(fragment(Label::Frequency), text) << controlName(option);
    }
}

struct ExclusionCase {
    CheckBox first;
    CheckBox second;
    const char* eightBitFragment;
    const char* stereoFragment;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ExclusionCase& c, std::ostream* out) {
    *out << controlName(c.first) << " then " << controlName(c.second);
}

class ExclusionTest : public OptionControlsTest,
                      public ::testing::WithParamInterface<ExclusionCase> {};

TEST_P(ExclusionTest, TheBoxJustCheckedWinsAndTheMessageShowsOnce) {
    const ExclusionCase& c = GetParam();
    click(c.first);
    click(c.second);

    const std::string box = std::string("messageBox [") + kExclusionMessage + "] 64 [Corvalen]";
    EXPECT_EQ(platform.callsTo("messageBox"), std::vector<std::string>{box});
    EXPECT_EQ(form.checkBoxState(c.second), kChecked);
    EXPECT_EQ(form.checkBoxState(c.first), kCleared);
    EXPECT_EQ(fragment(Label::EightBit), c.eightBitFragment);
    EXPECT_EQ(fragment(Label::Stereo), c.stereoFragment);

    // Clearing the winner afterwards is no conflict.
    click(c.second);
    EXPECT_EQ(platform.callsTo("messageBox").size(), 1u);
    EXPECT_EQ(fragment(Label::EightBit), "");
    EXPECT_EQ(fragment(Label::Stereo), "");
}

INSTANTIATE_TEST_SUITE_P(
    BothWays, ExclusionTest,
    ::testing::Values(ExclusionCase{CheckBox::Stereo, CheckBox::EightBit, " -8", ""},
                      ExclusionCase{CheckBox::EightBit, CheckBox::Stereo, "", " -z "}));

TEST_F(OptionControlsTest, OtherBoxesDoNotTakePartInTheExclusion) {
    click(CheckBox::EightBit);
    click(CheckBox::Buffer);
    click(CheckBox::Adsr);
    EXPECT_TRUE(platform.callsTo("messageBox").empty());
    EXPECT_EQ(fragment(Label::EightBit) + fragment(Label::Buffer) + fragment(Label::Adsr),
              " -8 -q -x");
}

}  // namespace
}  // namespace corvalen::launch
