// "Garage": the five bikes with prices and ratings, buy and play, the
// out-of-cash panel. Play chooses the bike for the next race and goes on to
// the mode screen.
#include "content/bikes.hpp"
#include "content/content.hpp"
#include "content/scene_builders.hpp"
#include "content/scene_kit.hpp"
#include "progression/data_store.hpp"
#include "progression/vehicle_lock_manager.hpp"
#include "screens/direction_helper.hpp"

namespace content {

// Builds the garage around one vehicleLockManager. Labels, sliders, panels and preview bikes are
// handed to it as references, and the buttons call back into it.
void buildGarageScene(berm::Runtime& rt) {
    rt.createObject("Data_Store").addComponent<Data_Store>();
    berm::GameObject& canvasObject = kit::canvas(rt);
    berm::Transform* canvas = &canvasObject.transform();
    berm::GameObject& garageObject = kit::object(rt, "vehicleLockManager");
    // Made before the widgets because each button is bound to this component and to a method name
    // given as text; renaming a method there means changing the text here.
    auto& g = garageObject.addComponent<vehicleLockManager>();

    berm::GameObject& holder = kit::panel(rt, "GaragePanel", canvas, true);
    berm::Transform* h = &holder.transform();
    g.truckHolder = holder.ref();
    berm::GameObject& outOfCash = kit::panel(rt, "OutOfCashPanel", canvas);
    kit::text(rt, "OutOfCashText", &outOfCash.transform(), "NOT ENOUGH COINS");
    kit::button(rt, "OutOfCashBackButton", &outOfCash.transform(), g, "backToSelection");
    g.outOfCash = outOfCash.ref();
    // Two separate loading screens, as the garage can be left two ways: forward to the mode screen
    // or back to the menu.
    g.loading = kit::loadingScreen(rt, "PlayLoading", canvas, scenes::kModesIndex).ref();
    g.backLoaing = kit::loadingScreen(rt, "BackLoading", canvas, scenes::kMenuIndex).ref();
    berm::Text& cash = kit::text(rt, "PlayerCashText", h, "0");
    kit::place(cash, {260, 50}, kit::Anchor::TopRight, {24, 24});
    g.plyerCash = cash.ref<berm::Text>();
    berm::Text& bikeName = kit::text(rt, "BikeNameText", h);
    bikeName.fontSize = 48;
    kit::place(bikeName, {640, 72}, kit::Anchor::Top, {0, 24});
    g.name = bikeName.ref<berm::Text>();
    berm::GameObject& priceTag = kit::panel(rt, "PriceTag", h, true);
    kit::place(priceTag, {320, 56}, kit::Anchor::Top, {0, 104});
    g.priceTextHolder = priceTag.ref();
    g.priceText = kit::text(rt, "PriceText", &priceTag.transform(), "0").ref<berm::Text>();
    // The ratings bars at the bottom left, one above the other.
    float ratingRow = 150;
    // Captures ratingRow by reference, so each call moves the next bar down by 52. The three calls
    // give rows at 150, 98 and 46, and with bars 36 high a gap of 16 remains. The order of the
    // calls is the order from top to bottom.
    auto slider = [&](const char* name) {
        berm::GameObject& o = kit::panel(rt, name, h, true);
        kit::place(o, {420, 36}, kit::Anchor::BottomLeft, {40, ratingRow});
        ratingRow -= 52;
        return o.addComponent<berm::Slider>().ref<berm::Slider>();
    };
    g.speedSlider = slider("SpeedSlider");
    g.powerSlider = slider("PowerSlider");
    g.handlingSlider = slider("HandlingSlider");
    berm::Button& buy = kit::button(rt, "BuyButton", h, g, "buyVehicle");
    // The offset of 336 is Play's offset of 40 plus its width of 280 and a gap of 16, so the two
    // buttons stand side by side. Widening Play means moving Buy.
    kit::place(buy, {280, 76}, kit::Anchor::BottomRight, {336, 40});
    g.buyBTN = buy.gameObject().ref();
    berm::Button& play = kit::button(rt, "PlayButton", h, g, "playGame");
    kit::place(play, {280, 76}, kit::Anchor::BottomRight, {40, 40});
    g.playBTN = play.gameObject().ref();
    kit::place(kit::button(rt, "NextBikeButton", h, g, "moveRight"), {180, 70}, kit::Anchor::Right,
               {40, 0});
    kit::place(kit::button(rt, "PreviousBikeButton", h, g, "moveLeft"), {180, 70},
               kit::Anchor::Left, {40, 0});
    kit::place(kit::button(rt, "GarageBackButton", h, g, "backToMain"), {200, 60},
               kit::Anchor::TopLeft, {24, 24});

    // The turntable with one preview bike per entry.
    berm::GameObject& turntable = kit::object(rt, "Turntable");
    const auto& bikes = bikeList();
    // Each pass adds one entry to bicycles and one to cars, so both lists share the index of
    // bikeList(). Only the preview of entry 0 starts active.
    for (std::size_t k = 0; k < bikes.size(); ++k) {
        berm::GameObject& preview =
            kit::object(rt, "Preview " + bikes[k].name, &turntable.transform(), k == 0);
        preview.addComponent<berm::MeshRenderer>();
        g.bicycles.push_back(preview.ref());
        Vehicle v;
        v.CarObject = preview.ref();
        // The name doubles as the ownership key, so it is copied unchanged from the list.
        v.Name = bikes[k].name;
        v.price = bikes[k].price;
        // Only the ratings for display are copied; the legs' watts, air resistance and tuning stay
        // in the BikeSpec.
        v.speed = bikes[k].speed;
        v.power = bikes[k].power;
        v.handeling = bikes[k].handling;
        g.cars.push_back(v);
    }
    // The marker that points at the parking place removes itself in the garage.
    kit::object(rt, "DirectionMarker").addComponent<Helper>().DistanceToHide = 5;
    // Called after every widget has been created and placed on the canvas.
    kit::arrange(canvasObject);
}

} // namespace content
