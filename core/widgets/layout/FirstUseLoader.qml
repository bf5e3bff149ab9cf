import QtQuick

// Builds its item the first time it is wanted, then keeps it (so that it can fade out or come
// back without being built again): for parts most visits never show.
Loader {
    id: loader

    property bool wanted: false
    property bool built: false

    onWantedChanged: if (loader.wanted)
        loader.built = true
    active: loader.built || loader.wanted
}
