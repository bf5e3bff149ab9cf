import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The question asked before a track opens when no primary platform is set: a pick saved as
// the primary platform closes the sheet with that platform.
AppSheetBody {
    id: card

    objectName: "platformPickerCard"

    property ProfileStateController profile: null

    padding: 24

    SheetCardHeader {
        title: LocaleScope.texts.profilePlatformAskTitle
        subtitle: LocaleScope.texts.profilePlatformAskSubtitle
        back: false
    }

    Item {
        width: 1
        height: 16
    }

    function showSample(platforms) {
        list.showSample(platforms);
    }

    PlatformPickerList {
        id: list
        width: parent.width
        showAxes: false
        profile: card.profile
        onSelected: platform => card.SheetStack.pop(platform)
    }
}
