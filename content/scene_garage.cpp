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

void buildGarageScene(berm::Runtime& rt) {
    rt.createObject("Data_Store").addComponent<Data_Store>();
    berm::GameObject& canvasObject = kit::canvas(rt);
    berm::Transform* canvas = &canvasObject.transform();
    berm::GameObject& garageObject = kit::object(rt, "vehicleLockManager");
    auto& g = garageObject.addComponent<vehicleLockManager>();

    berm::GameObject& holder = kit::panel(rt, "GaragePanel", canvas, true);
    berm::Transform* h = &holder.transform();
    g.truckHolder = holder.ref();
    berm::GameObject& outOfCash = kit::panel(rt, "OutOfCashPanel", canvas);
    kit::text(rt, "OutOfCashText", &outOfCash.transform(), "NOT ENOUGH COINS");
    kit::button(rt, "OutOfCashBackButton", &outOfCash.transform(), g, "backToSelection");
    g.outOfCash = outOfCash.ref();
    g.loading = kit::loadingScreen(rt, "PlayLoading", canvas, scenes::kModesIndex).ref();
    g.backLoaing = kit::loadingScreen(rt, "BackLoading", canvas, scenes::kMenuIndex).ref();
    g.plyerCash = kit::text(rt, "PlayerCashText", h, "0").ref<berm::Text>();
    g.name = kit::text(rt, "BikeNameText", h).ref<berm::Text>();
    berm::GameObject& priceTag = kit::panel(rt, "PriceTag", h, true);
    g.priceTextHolder = priceTag.ref();
    g.priceText = kit::text(rt, "PriceText", &priceTag.transform(), "0").ref<berm::Text>();
    auto slider = [&](const char* name) {
        return kit::panel(rt, name, h, true).addComponent<berm::Slider>().ref<berm::Slider>();
    };
    g.speedSlider = slider("SpeedSlider");
    g.powerSlider = slider("PowerSlider");
    g.handlingSlider = slider("HandlingSlider");
    g.buyBTN = kit::button(rt, "BuyButton", h, g, "buyVehicle").gameObject().ref();
    g.playBTN = kit::button(rt, "PlayButton", h, g, "playGame").gameObject().ref();
    kit::button(rt, "NextBikeButton", h, g, "moveRight");
    kit::button(rt, "PreviousBikeButton", h, g, "moveLeft");
    kit::button(rt, "GarageBackButton", h, g, "backToMain");

    // The turntable with one preview bike per entry.
    berm::GameObject& turntable = kit::object(rt, "Turntable");
    const auto& bikes = bikeList();
    for (std::size_t k = 0; k < bikes.size(); ++k) {
        berm::GameObject& preview =
            kit::object(rt, "Preview " + bikes[k].name, &turntable.transform(), k == 0);
        preview.addComponent<berm::MeshRenderer>();
        g.bicycles.push_back(preview.ref());
        Vehicle v;
        v.CarObject = preview.ref();
        v.Name = bikes[k].name;
        v.price = bikes[k].price;
        v.speed = bikes[k].speed;
        v.power = bikes[k].power;
        v.handeling = bikes[k].handling;
        g.cars.push_back(v);
    }
    // The marker that points at the parking place removes itself in the garage.
    kit::object(rt, "DirectionMarker").addComponent<Helper>().DistanceToHide = 5;
}

} // namespace content
