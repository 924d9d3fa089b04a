#pragma once
// The bracket screen between championship races: draws the playoff opponent,
// keeps the other two for the semi-final and the final, fills the bracket's
// pictures, names and panels for the current stage, plays the versus
// animation and opens the race scene after 7.5 seconds.
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class VKT_ChampionShipManager : public berm::Behaviour {
public:
    static constexpr float kLoadingDelay = 7.5f;

    // ---- editor surface ----
    int Opponent = 0;
    int opponent2 = 0, opponent3 = 0;
    // Index 1: the semi-final slot, index 2: the final slot.
    std::vector<berm::Ref<berm::Image>> Playerimage;
    berm::SpriteHandle Playersprite;
    std::vector<berm::Ref<berm::Image>> Playoffopponentsimages;  // 3
    std::vector<berm::Ref<berm::Image>> Samifinlopponentsimages; // 2
    berm::Ref<berm::Image> finalopponent;
    std::vector<berm::SpriteHandle> opponentsprites; // index = opponent number - 1
    // Match panels; texts on child 0 (state), 2 (stage name), 3 and 4 (names).
    std::vector<berm::Ref<berm::GameObject>> allpanals;
    // Child 0: player picture, child 1: opponent picture, child 4: opponent name.
    berm::Ref<berm::GameObject> animatoinpanal;
    std::vector<std::string> Opponentnames;              // index = opponent number - 1
    std::vector<berm::Ref<berm::Text>> Opponentnamestex; // 3
    std::vector<berm::Ref<berm::Text>> samiesnametex;    // 2
    berm::Ref<berm::GameObject> nextloading;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // Fills the bracket for the stage in "stage".
    void selectopponent();
    berm::Sequence Loagingnext();
    berm::Sequence playoffanimations();
    berm::Sequence Samianimations();

    // The two opponents left after a playoff draw of `drawn`, ascending; (0, 0)
    // for a number outside 1 to 3.
    static std::pair<int, int> othersOf(int drawn);

private:
    void playoffStage();
    void semiFinalStage();
    void finalStage();
    // Reads the stored draw; false (logged) when it is not a draw of 1 to 3.
    bool readStoredDraw();
    // Shows opponent n's picture and name on a bracket slot; the name slot may be absent.
    void showOpponent(int n, const std::vector<berm::Ref<berm::Image>>& images,
                      const char* imagesField, const std::vector<berm::Ref<berm::Text>>* names,
                      const char* namesField, int slot);
    void setPanelText(int panel, int child, const std::string& text);
    void activateAllPanels();
    void activateSemiFinalImages();
    void showImageObject(const berm::Ref<berm::Image>& image, const char* field);
    berm::SpriteHandle picture(int n);
    std::string name(int n);
    bool validOpponent(int n, const char* what);
};

template <> struct berm::RefTypeName<VKT_ChampionShipManager> {
    static const char* name() { return "VKT_ChampionShipManager"; }
};
