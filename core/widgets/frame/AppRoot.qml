import QtQuick
import Lyrette.Core
import Lyrette.Profile
import Lyrette.Auth
import Lyrette.Shell

// The scopes the whole application shares, outermost first: updates, profile, push,
// (profile-locale sync, held by the root session), track lens and auth, then the root
// navigator, whose guard shows the sign-in page while nobody is signed in and the shell once a
// profile is loaded.
Item {
    id: root
    objectName: "appRoot"

    AppRootServices {
        id: services
    }

    RootSession {
        id: session
    }

    UpdatesScope {
        objectName: "updatesScope"
        anchors.fill: parent
        controller: services.updatesController

        ProfileScope {
            objectName: "profileScope"
            anchors.fill: parent
            controller: session.profileController

            PushScope {
                objectName: "pushScope"
                anchors.fill: parent

                TrackLensScope {
                    objectName: "trackLensScope"
                    anchors.fill: parent
                    controller: services.trackLensController
                    // Music is shown through the override, else the profile's own platform.
                    primaryPlatform: ProfileScope.primaryPlatform

                    AuthScope {
                        objectName: "authScope"
                        anchors.fill: parent
                        controller: session.authController

                        // The profile photo's crop page shows on the root navigator.
                        AvatarCropScope {
                            id: cropScope
                            anchors.fill: parent
                            focus: true

                            AvatarCropPresenter {
                                scope: cropScope
                                navigator: navigatorPlace.item
                            }

                            // The navigator starts once the session exists, so that its first guard run
                            // already knows whether a stored session is being checked.
                            Loader {
                                id: navigatorPlace
                                objectName: "navigatorPlace"
                                anchors.fill: parent
                                active: session.authController !== null
                                focus: true

                                sourceComponent: AppNavigator {
                                    objectName: "rootNavigator"
                                    authGuard: session.guardSource
                                    focus: true
                                    observer: HeroController {
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
