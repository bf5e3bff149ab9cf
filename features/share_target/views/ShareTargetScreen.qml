import QtQuick
import Lyrette.Core
import Lyrette.ShareTarget

// The share-target window's screen draws nothing itself: the composer, or the card asking to
// sign in first, opens over it once.
ShareTargetSurface {
    id: screen
    objectName: "shareTargetScreen"

    signInCard: Component {
        SignInFirstCard {
        }
    }

    Accessible.role: Accessible.Pane
    Accessible.name: LocaleScope.texts.appTitle
}
