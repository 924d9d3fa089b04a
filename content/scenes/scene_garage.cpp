// "Garage": the five bikes with prices and ratings, buy and play, the
// out-of-cash panel. Play chooses the bike for the next race and goes on to
// the mode screen.
#include <iterator>

#include "content/content.hpp"
#include "content/riders/bike_model.hpp"
#include "content/riders/bikes.hpp"
#include "content/scenes/scene_builders.hpp"
#include "content/scenes/scene_kit.hpp"
#include "platform/runtime/effects.hpp"
#include "progression/data_store.hpp"
#include "progression/vehicle_lock_manager.hpp"
#include "screens/direction_helper.hpp"

namespace content {

namespace {

// Each bike's paint: frame, rider's jersey and helmet, in list order.
struct Livery {
    berm::Color paint, jersey, helmet;
};
const Livery kLiveries[] = {
    {{0.90f, 0.25f, 0.15f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.20f, 0.20f, 0.22f, 1}},
    {{0.95f, 0.62f, 0.12f, 1}, {0.25f, 0.30f, 0.35f, 1}, {0.95f, 0.62f, 0.12f, 1}},
    {{0.20f, 0.70f, 0.35f, 1}, {0.95f, 0.90f, 0.30f, 1}, {0.15f, 0.45f, 0.25f, 1}},
    {{0.20f, 0.45f, 0.95f, 1}, {0.90f, 0.92f, 0.98f, 1}, {0.10f, 0.20f, 0.55f, 1}},
    {{0.70f, 0.25f, 0.85f, 1}, {0.12f, 0.12f, 0.14f, 1}, {0.85f, 0.80f, 0.20f, 1}},
};

// The showroom: a camera on the turntable, the light, and one preview bike
// with its rider per entry of the list on a slowly turning disc.
void buildShowroom(berm::Runtime& rt, vehicleLockManager& g) {
    // The camera looks down gently: from height 1.75 to 0.8 over a distance of 4.7, about 11
    // degrees.
    berm::GameObject& camera = kit::object(rt, "GarageCamera");
    camera.setTag(berm::Camera::kMainCameraTag);
    auto& lens = camera.addComponent<berm::Camera>();
    lens.fieldOfView = 38;
    lens.backgroundColor = {0.13f, 0.14f, 0.18f, 1};
    lens.farClipPlane = 80;
    camera.transform().setPosition({0, 1.75f, -4.7f});
    camera.transform().lookAt(berm::Vec3(0, 0.8f, 0));
    berm::GameObject& sun = kit::object(rt, "GarageLight");
    sun.addComponent<berm::Light>().intensity = 1.1f;
    sun.transform().setRotation(berm::Euler(50, 30, 0));

    // The studio: a floor and a back wall that fill the view behind the disc.
    auto block = [&](const char* name, berm::Vec3 at, berm::Vec3 size, berm::Color colour) {
        berm::GameObject& o = kit::object(rt, name);
        o.transform().setPosition(at);
        o.transform().setLocalScale(size);
        auto& look = o.addComponent<berm::MeshRenderer>();
        look.mesh = "Box";
        look.material().color = colour;
    };
    // For a Box mesh one unit in size and centred, the floor's top lies at -0.06 + 0.05 = -0.01,
    // just under the turntable's zero height, and the wall spans -0.1 to 12.1, so it reaches below
    // the floor's top and leaves no gap.
    block("GarageFloor", {0, -0.06f, 4}, {40, 0.1f, 30}, {0.24f, 0.25f, 0.29f, 1});
    block("GarageWall", {0, 6, 9}, {40, 12.2f, 0.2f}, {0.16f, 0.20f, 0.28f, 1});
    berm::GameObject& turntable = kit::object(rt, "Turntable");
    turntable.addComponent<Turntable>().startAngle = 100;
    // The flattening scale sits on this child and not on the turntable, because the previews are
    // children of the turntable too and would be squashed with it.
    berm::GameObject& disc = kit::object(rt, "TurntableDisc", &turntable.transform());
    disc.transform().setLocalPosition({0, -0.04f, 0});
    disc.transform().setLocalScale({2.6f, 0.08f, 2.6f});
    auto& discLook = disc.addComponent<berm::MeshRenderer>();
    discLook.mesh = "Cylinder";
    discLook.material().color = {0.55f, 0.56f, 0.60f, 1};

    const auto& bikes = bikeList();
    // Each pass appends one entry to g.bicycles and one to g.cars, so index k means the same bike
    // in both lists, in bikeList() and in the preview's model.bike. Skipping or reordering entries
    // in one place would show one bike with another's price and ratings.
    for (std::size_t k = 0; k < bikes.size(); ++k) {
        berm::GameObject& preview =
            kit::object(rt, "Preview " + bikes[k].name, &turntable.transform(), k == 0);
        auto& model = preview.addComponent<BikeModel>();
        model.bike = static_cast<int>(k);
        // The index wraps, so a list longer than the paint table stays in range: with five
        // liveries, a sixth bike (k = 5) takes the first one again.
        const Livery& look = kLiveries[k % std::size(kLiveries)];
        model.paint = look.paint;
        model.jersey = look.jersey;
        model.helmet = look.helmet;
        // Taken from the bike's own tuning, so a change there also reaches the preview.
        model.wheelbase = bikes[k].tuning.wheelbase;
        model.steer = 12;
        g.bicycles.push_back(preview.ref());
        Vehicle v;
        // Refers to the same preview object as the entry in g.bicycles, not to a second model.
        v.CarObject = preview.ref();
        v.Name = bikes[k].name;
        v.price = bikes[k].price;
        v.speed = bikes[k].speed;
        v.power = bikes[k].power;
        v.handeling = bikes[k].handling;
        // The list stores a copy, so every field has to be filled in before this line.
        g.cars.push_back(v);
    }
}

} // namespace

// Builds the screen around one vehicleLockManager: each widget is created, placed and then handed
// to the manager as a reference. The manager exists before the buttons because they take it as
// their target, and the showroom fills its bike lists at the end.
void buildGarageScene(berm::Runtime& rt) {
    rt.createObject("Data_Store").addComponent<Data_Store>();
    berm::GameObject& canvasObject = kit::canvas(rt);
    berm::Transform* canvas = &canvasObject.transform();
    berm::GameObject& garageObject = kit::object(rt, "vehicleLockManager");
    auto& g = garageObject.addComponent<vehicleLockManager>();

    // Parent of the browsing widgets, from the cash text to the back button; deactivating it takes
    // them all off the screen together.
    berm::GameObject& holder = kit::panel(rt, "GaragePanel", canvas, true);
    berm::Transform* h = &holder.transform();
    g.truckHolder = holder.ref();
    // A child of the canvas and not of the garage panel, so it can show while that panel is
    // inactive.
    berm::GameObject& outOfCash = kit::panel(rt, "OutOfCashPanel", canvas);
    kit::text(rt, "OutOfCashText", &outOfCash.transform(), "NOT ENOUGH COINS");
    // The handler is given as a string, here and for the buttons below, so the compiler will not
    // notice if a manager operation is renamed.
    kit::button(rt, "OutOfCashBackButton", &outOfCash.transform(), g, "backToSelection");
    g.outOfCash = outOfCash.ref();
    // Each way out has its own loading screen with a fixed target: play leads to the mode screen,
    // back to the menu.
    g.loading = kit::loadingScreen(rt, "PlayLoading", canvas, scenes::kModesIndex).ref();
    g.backLoaing = kit::loadingScreen(rt, "BackLoading", canvas, scenes::kMenuIndex).ref();
    berm::Text& cash = kit::text(rt, "PlayerCashText", h, "0");
    // The text covers 24 to 144 from the right edge and the icon starts at 148, a gap of 4. Both
    // are centred 49 below the top: 24 + 50 / 2 and 27 + 44 / 2.
    kit::place(cash, {120, 50}, kit::Anchor::TopRight, {24, 24});
    kit::place(kit::image(rt, "PlayerCashIcon", h, kit::sprite("coin")), {44, 44},
               kit::Anchor::TopRight, {148, 27});
    g.plyerCash = cash.ref<berm::Text>();
    berm::Text& bikeName = kit::text(rt, "BikeNameText", h);
    bikeName.fontSize = 48;
    kit::place(bikeName, {640, 72}, kit::Anchor::Top, {0, 24});
    g.name = bikeName.ref<berm::Text>();
    berm::GameObject& priceTag = kit::panel(rt, "PriceTag", h, true);
    // The name above ends at 24 + 72 = 96, which leaves 8 before the tag.
    kit::place(priceTag, {320, 56}, kit::Anchor::Top, {0, 104});
    g.priceTextHolder = priceTag.ref();
    // A child of the tag, so hiding the tag hides the price with it.
    g.priceText = kit::text(rt, "PriceText", &priceTag.transform(), "0").ref<berm::Text>();
    // The ratings bars at the bottom left, one above the other, each named on its left.
    float ratingRow = 150;
    // Each call lowers the shared ratingRow by 52, so the order of the calls is the order on
    // screen: the rows land at 150, 98 and 46. With bars 36 high, 16 stays free between rows; a
    // fourth call would land at -6, past the bottom edge.
    auto slider = [&](const char* name, const char* label) {
        berm::Text& caption = kit::text(rt, std::string(name) + "Label", h, label);
        caption.fontSize = 24;
        kit::place(caption, {150, 36}, kit::Anchor::BottomLeft, {24, ratingRow});
        berm::GameObject& o = kit::panel(rt, name, h, true);
        kit::place(o, {300, 36}, kit::Anchor::BottomLeft, {180, ratingRow});
        ratingRow -= 52;
        return o.addComponent<berm::Slider>().ref<berm::Slider>();
    };
    g.speedSlider = slider("SpeedSlider", "SPEED");
    g.powerSlider = slider("PowerSlider", "POWER");
    g.handlingSlider = slider("HandlingSlider", "HANDLING");
    berm::Button& buy = kit::button(rt, "BuyButton", h, g, "buyVehicle");
    // The play button covers 40 to 320 from the right edge, so 336 puts this one beside it with a
    // gap of 16. Widening either button means moving this offset.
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

    // Appends to the manager's lists without clearing them, so a second call for the same manager
    // would list every bike twice.
    buildShowroom(rt, g);
    // The marker that points at the parking place removes itself in the garage.
    kit::object(rt, "DirectionMarker").addComponent<Helper>().DistanceToHide = 5;
    // Comes last, when all of the canvas's widgets exist and have been placed.
    kit::arrange(canvasObject);
}

} // namespace content
