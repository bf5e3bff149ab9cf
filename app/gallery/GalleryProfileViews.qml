import QtQuick
import Lyrette.Core
import Lyrette.Gallery
import Lyrette.Profile

// The profile and its settings, one entry per view (GalleryViews.qml says what an entry holds).
QtObject {
    property list<Component> views: [
        Component {
            Item {
                objectName: "ProfileRoot"
                ProfileRoot {
                    anchors.fill: parent
                }
            }
        },
        Component {
            Item {
                objectName: "SettingsKit"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: "Account"
                    bodyView: Component {
                        SettingsBody {
                            SettingsGroup {
                                label: "Rows"
                                SettingsDoor {
                                    label: "Music service"
                                    value: "Spotify"
                                    leading: Component {
                                        IconGlyph {
                                            name: "music_note"
                                        }
                                    }
                                }
                                EditTile {
                                    icon: "person"
                                    label: "Name"
                                    value: "Ann"
                                    hint: "2 to 32 characters"
                                }
                                ConfirmTile {
                                    icon: "logout"
                                    label: "Sign out"
                                    question: "Sign out of Lyrette?"
                                    confirmLabel: "Sign out"
                                }
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "SettingsQuestion"
                SettingsBody {
                    SettingsGroup {
                        EditTile {
                            id: edit
                            icon: "person"
                            label: "Name"
                            value: "Ann"
                            hint: "2 to 32 characters"
                            onSave: text => "2 to 32 characters"
                            Component.onCompleted: {
                                edit.model.open();
                                edit.model.text = "A";
                                edit.model.submit();
                            }
                        }
                        ConfirmTile {
                            id: ask
                            icon: "delete"
                            label: "Delete account"
                            question: "Delete the account?"
                            hint: "This can't be undone."
                            confirmLabel: "Hold to delete"
                            hold: true
                            Component.onCompleted: ask.model.press()
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "AppearanceContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileAppearance
                    content: "AppearanceContent"
                }
            }
        },
        Component {
            Item {
                objectName: "LanguageContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileLanguage
                    content: "LanguageContent"
                }
            }
        },
        Component {
            Item {
                objectName: "LibraryArchiveContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileLibraryArchive
                    content: "LibraryArchiveContent"
                }
            }
        },
        Component {
            Item {
                objectName: "EditProfileContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileAccountTitle
                    content: "EditProfileContent"
                }
            }
        },
        Component {
            Item {
                objectName: "NotificationsContent"
                GalleryProfileSample {
                    id: notifySample
                }
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileNotifications
                    bodyView: Component {
                        NotificationsContent {
                            id: notify
                            Binding {
                                target: notify.model
                                property: "pushController"
                                value: notifySample.push
                            }
                            Binding {
                                target: notify.model
                                property: "profileController"
                                value: notifySample.profile
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "NotificationsContentWide"
                GalleryProfileSample {
                    id: wideSample
                }
                ContentAreaScope {
                    anchors.fill: parent
                    areaWidth: 900
                    desktop: true
                    SettingsDetailPage {
                        anchors.fill: parent
                        title: LocaleScope.texts.profileNotifications
                        bodyView: Component {
                            NotificationsContent {
                                id: wideNotify
                                Binding {
                                    target: wideNotify.model
                                    property: "pushController"
                                    value: wideSample.push
                                }
                                Binding {
                                    target: wideNotify.model
                                    property: "profileController"
                                    value: wideSample.profile
                                }
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "DigestHourTile"
                SettingsBody {
                    SettingsGroup {
                        DigestHourTile {
                            id: digestClosed
                            hour: 19
                            hourText: "7:00 PM"
                        }
                        DigestHourTile {
                            id: digestOpen
                            hour: 19
                            hourText: "7:00 PM"
                            Component.onCompleted: digestOpen.model.openEditor()
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "AvatarCropPage"
                GalleryProfileSample {
                    id: cropSample
                }
                AvatarCropPage {
                    anchors.fill: parent
                    request: cropSample.cropRequest
                }
            }
        },
        Component {
            Item {
                objectName: "AvatarCropPageWide"
                GalleryProfileSample {
                    id: wideCropSample
                }
                ContentAreaScope {
                    anchors.fill: parent
                    areaWidth: 900
                    desktop: true
                    AvatarCropPage {
                        anchors.fill: parent
                        request: wideCropSample.cropRequest
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "EditProfileContentWide"
                ContentAreaScope {
                    anchors.fill: parent
                    areaWidth: 900
                    desktop: true
                    SettingsDetailPage {
                        anchors.fill: parent
                        title: LocaleScope.texts.profileAccountTitle
                        content: "EditProfileContent"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "PlatformPickerContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileDefaultMusicApp
                    content: "PlatformPickerContent"
                }
            }
        },
        Component {
            Item {
                objectName: "PlatformPickerCard"
                GalleryPictures {
                    id: cardPictures
                }
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: card.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    PlatformPickerCard {
                        id: card
                        Component.onCompleted: showSample([{
                                    "id": "SPOTIFY",
                                    "name": "Spotify",
                                    "logoUrl": cardPictures.url("cover.png")
                                }, {
                                    "id": "APPLE_MUSIC",
                                    "name": "Apple Music",
                                    "logoUrl": cardPictures.url("pending.png")
                                }, {
                                    "id": "DEEZER",
                                    "name": "Deezer",
                                    "logoUrl": ""
                                }, {
                                    "id": "TIDAL",
                                    "name": "Tidal",
                                    "logoUrl": ""
                                }])
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "LastfmContent"
                LastfmScope {
                    anchors.fill: parent
                    Component.onCompleted: showSample({
                            "connected": true,
                            "username": "maya_listens",
                            "connectedAt": "2026-03-01T10:00:00Z"
                        })
                    SettingsDetailPage {
                        anchors.fill: parent
                        title: LocaleScope.texts.profileLastfm
                        content: "LastfmContent"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "LastfmContentInvitation"
                LastfmScope {
                    anchors.fill: parent
                    Component.onCompleted: showSample({
                            "connected": false,
                            "expired": true
                        })
                    SettingsDetailPage {
                        anchors.fill: parent
                        title: LocaleScope.texts.profileLastfm
                        content: "LastfmContent"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "LastfmContentAwaiting"
                LastfmScope {
                    anchors.fill: parent
                    Component.onCompleted: showSample({
                            "connected": false,
                            "awaiting": true
                        })
                    SettingsDetailPage {
                        anchors.fill: parent
                        title: LocaleScope.texts.profileLastfm
                        content: "LastfmContent"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "BlockedContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileBlocked
                    bodyView: Component {
                        BlockedContent {
                            Component.onCompleted: showSample([{
                                        "id": "u1",
                                        "username": "maya",
                                        "name": "Maya Lindqvist-Okonkwo"
                                    }, {
                                        "id": "u2",
                                        "username": "jonas_b",
                                        "name": ""
                                    }, {
                                        "id": "u3",
                                        "username": "sam",
                                        "name": "Sam"
                                    }])
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "BlockedContentEmpty"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileBlocked
                    bodyView: Component {
                        BlockedContent {
                            Component.onCompleted: showSample([])
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "AboutContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileSectionAbout
                    content: "AboutContent"
                }
            }
        },
        Component {
            Item {
                objectName: "LicensesContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileLicenses
                    hasBack: true
                    content: "LicensesContent"
                }
            }
        },
        Component {
            Item {
                objectName: "LicenseTextContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: "Sample font"
                    hasBack: true
                    license: {
                        "name": "Sample font",
                        "count": 2,
                        "texts": ["                SAMPLE FONT LICENSE\n\nPermission is hereby granted, free of charge, to any person obtaining a copy\nof the font, to use, study, copy, merge, embed, modify and share it.\n\n        A condition set two levels in.", "Files: *\nCopyright: 2020 Sample Foundry\n           2021 Another Person\nLicense: OFL-1.1\n This Font Software is licensed under the SIL Open Font License, Version 1.1,\n as the file that comes with it says."]
                    }
                    content: "LicenseTextContent"
                }
            }
        },
        Component {
            // Qt's own file dialog, where no portal chooser answers, in the app's colours.
            PhotoFileDialog {
                id: photoDialog
                objectName: "PhotoFileDialog"
                anchors.fill: parent
                // Once the view is in its window, where the dialog shows.
                Timer {
                    running: photoDialog.window !== null
                    interval: 50
                    onTriggered: photoDialog.openRequested()
                }
            }
        }
    ]
}
