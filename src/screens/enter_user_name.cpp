/*
 * Takes the player's name from the input field, cleans it and keeps it in the preferences. Start
 * shows the panel or hides it by the stored flag, fills an empty field with the stored name and
 * runs OnvalueEnter once, so the button and `UserName` match the field from the beginning. Each
 * change is stored as it is typed; SubmitName stores the name again and shows it. Names pass
 * through cleanName both when read from the field and when loaded into it.
 */
#include "screens/enter_user_name.hpp"

#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"

namespace {

// Length of the UTF-8 sequence that `lead` starts, 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    // 0x80 to 0xbf only continue a sequence, and 0xc0 and 0xc1 could only start an overlong form
    // of an ASCII character, so none of them counts as a start.
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    // Lead bytes above 0xf4 would encode values past U+10FFFF, the end of Unicode.
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 0;
}

} // namespace

std::string EnterUserName::cleanName(std::string_view typed) {
    std::string out;
    // Counts characters, not bytes: eight two-byte letters fill the limit with 16 bytes.
    int kept = 0;
    for (std::size_t i = 0; i < typed.size() && kept < kNameLimit;) {
        const auto lead = static_cast<unsigned char>(typed[i]);
        std::size_t length = sequenceLength(lead);
        // The length test comes first so that the loop below cannot read past the end when the
        // text stops in the middle of a sequence.
        bool valid = length > 0 && i + length <= typed.size();
        // Continuation bytes have 10 as their top two bits. For 0xc3 followed by 'A' the check
        // fails, only 0xc3 is dropped, and 'A' is then read as a character of its own.
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(typed[i + k]) & 0xc0) == 0x80;
        if (!valid) {
            ++i; // a stray byte is dropped on its own
            continue;
        }
        const bool asciiControl = length == 1 && (lead < 0x20 || lead == 0x7f);
        const bool c1Control = length == 2 && lead == 0xc2 &&
                               static_cast<unsigned char>(typed[i + 1]) < 0xa0; // U+0080..U+009F
        // A control character is left out whole and does not use up the limit: "a", tab, "b" gives
        // "ab" with 2 characters counted.
        if (!asciiControl && !c1Control) {
            out.append(typed.substr(i, length));
            ++kept;
        }
        i += length;
    }
    return out;
}

void EnterUserName::Start() {
    berm::PreferenceStore& prefs = runtime().prefs();
    // The flag is shared with the shop: whichever starts first on a fresh install writes it.
    if (prefs.GetInt(PrefKeys::RepeatOnce) == 1) {
        if (berm::GameObject* panel = EnterNamePanel.get())
            panel->setActive(false);
    } else {
        if (berm::GameObject* panel = EnterNamePanel.get())
            panel->setActive(true);
        else
            runtime().log().error("EnterUserName: EnterNamePanel is not set");
        // Written as soon as the panel is shown, not on submit, so a player who never submits is
        // not prompted again at the next start.
        prefs.SetInt(PrefKeys::RepeatOnce, 1);
    }
    berm::InputField* field = User_InputName.get();
    if (!field) {
        runtime().log().error("EnterUserName: User_InputName is not set");
        return;
    }
    // The field starts empty in every new menu scene; it shows the stored name
    // instead, so that reading it back below does not wipe the name.
    if (field->text().empty())
        field->setTextWithoutNotify(cleanName(prefs.GetString(PrefKeys::PlayerNameTyped)));
    // Filling the field without notifying raises no change event, so the handler is called
    // directly to set the button and `UserName`.
    OnvalueEnter();
    field->setCharacterLimit(kNameLimit);
}

void EnterUserName::OnvalueEnter() {
    berm::InputField* field = User_InputName.get();
    if (!field) {
        runtime().log().error("EnterUserName: User_InputName is not set");
        return;
    }
    UserName = cleanName(field->text());
    // Measured in characters, so a single accented letter of two bytes does not enable the button.
    if (berm::Button* submit = SubmitBtn.get())
        submit->interactable = berm::utf8Length(UserName) > 1;
    else
        runtime().log().error("EnterUserName: SubmitBtn is not set");
    runtime().log().info("Code In Name==" + UserName);
    runtime().log().info("User Name==" + UserName);
    runtime().prefs().SetString(PrefKeys::PlayerNameTyped, UserName);
}

void EnterUserName::SubmitName() {
    berm::InputField* field = User_InputName.get();
    if (!field) {
        runtime().log().error("EnterUserName: User_InputName is not set");
        return;
    }
    UserName = cleanName(field->text());
    berm::PreferenceStore& prefs = runtime().prefs();
    prefs.SetString(PrefKeys::PlayerNameTyped, UserName);
    const std::string stored = prefs.GetString(PrefKeys::PlayerNameTyped);
    if (berm::Text* shown = FinalName.get())
        shown->text = stored;
    else
        runtime().log().error("EnterUserName: FinalName is not set");
    runtime().log().info("BMX Rider ==" + stored);
}

void EnterUserName::listOperations(berm::Operations& ops) {
    ops.add("OnvalueEnter", &EnterUserName::OnvalueEnter);
    ops.add("SubmitName", &EnterUserName::SubmitName);
}
