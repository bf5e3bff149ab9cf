import QtQuick

// Scrolls a list so that the control the keyboard moves to stands in view, with a
// little air around it: Tab never lands on a door or tile below the visible rows.
Item {
    id: reveal

    required property Flickable flickable
    // Room at the flickable's bottom that something floats over (the tab bar).
    property real bottomInset: 0
    readonly property real air: 8

    Window.onActiveFocusItemChanged: reveal.show(Window.activeFocusItem)

    function show(item) {
        const flick = reveal.flickable;
        let holder = item;
        while (holder && holder !== flick.contentItem)
            holder = holder.parent;
        if (!holder)
            return;
        const place = item.mapToItem(flick.contentItem, 0, 0, item.width, item.height);
        const top = place.y - reveal.air;
        const bottom = place.y + place.height + reveal.air;
        const lowest = flick.originY + Math.max(0, flick.contentHeight - flick.height);
        if (top < flick.contentY)
            flick.contentY = Math.max(flick.originY, top);
        else if (bottom > flick.contentY + flick.height - reveal.bottomInset)
            flick.contentY = Math.min(lowest, bottom - flick.height + reveal.bottomInset);
    }
}
