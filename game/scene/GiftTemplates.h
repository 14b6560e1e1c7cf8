#pragma once
// The two gift panels, each built inactive over the whole of a page (the
// free gift on the menu, the character gift on the game-over page) and
// activated by that page's gift button. Both have a dimmed background that
// takes every touch, the box (its tap is the button "OpenGiftBox"), the
// hint "TAP TO OPEN" and the close button "CloseGift" in the top right
// corner, where the page's coin balance (hidden while a panel is open)
// sits. The character gift adds the trolley, the coin button "UseCoins"
// with the price, and the showcase with the character's model.
#include <functional>

namespace tr {
class Transform;
}
class UICharacterGift;
class UIFreeGift;

// `closed` runs after the close button has closed the panel.
UIFreeGift& BuildFreeGiftPanel(tr::Transform& page, std::function<void()> closed);
UICharacterGift& BuildCharacterGiftPanel(tr::Transform& page, std::function<void(UICharacterGift&)> closed);
