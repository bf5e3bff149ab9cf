import QtQuick
import Lyrette.Core
import Lyrette.Invites

// The invite cards, one entry per view (GalleryViews.qml says what an entry holds).
QtObject {
    property list<Component> views: [
        Component {
            Item {
                objectName: "InvitesHomeCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InvitesHomeCard {
                        id: c
                        invitesState: InvitesSheet.stateOf([{
                                    "id": "i1",
                                    "link": "https://lyrette.app/i/k3J9-xQ2w",
                                    "label": "For Sam",
                                    "usageLimit": 5,
                                    "used": 2,
                                    "letter": {
                                        "track": {
                                            "id": "t1",
                                            "status": "ready",
                                            "name": "Night Drive",
                                            "artistName": "Ada Lane"
                                        },
                                        "vibe": "joy"
                                    }
                                }, {
                                    "id": "i2",
                                    "link": "https://lyrette.app/i/p8Lm-2Rtv",
                                    "used": 0
                                }, {
                                    "id": "i3",
                                    "link": "https://lyrette.app/i/Zq4n-77ab",
                                    "label": "Book club",
                                    "usageLimit": 1,
                                    "used": 1
                                }])
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteCreateCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteCreateCard {
                        id: c
                        invitesState: InvitesSheet.stateOf([])
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteAcceptCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteAcceptCard {
                        id: c
                        invitesState: InvitesSheet.stateOf([])
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteLinksCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteLinksCard {
                        id: c
                        invitesState: InvitesSheet.stateOf([{
                                    "id": "i1",
                                    "link": "https://lyrette.app/i/k3J9-xQ2w",
                                    "label": "For Sam",
                                    "usageLimit": 5,
                                    "used": 2,
                                    "letter": {
                                        "track": {
                                            "id": "t1",
                                            "status": "ready",
                                            "name": "Night Drive",
                                            "artistName": "Ada Lane"
                                        },
                                        "vibe": "joy"
                                    }
                                }, {
                                    "id": "i2",
                                    "link": "https://lyrette.app/i/p8Lm-2Rtv",
                                    "used": 0
                                }, {
                                    "id": "i3",
                                    "link": "https://lyrette.app/i/Zq4n-77ab",
                                    "label": "Book club",
                                    "usageLimit": 1,
                                    "used": 1
                                }])
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteLinksCardEmpty"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteLinksCard {
                        id: c
                        invitesState: InvitesSheet.stateOf([])
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteLinkCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteLinkCard {
                        id: c
                        invitesState: InvitesSheet.stateOf([{
                                    "id": "i1",
                                    "link": "https://lyrette.app/i/k3J9-xQ2w",
                                    "label": "For Sam",
                                    "usageLimit": 5,
                                    "used": 2,
                                    "letter": {
                                        "track": {
                                            "id": "t1",
                                            "status": "ready",
                                            "name": "Night Drive",
                                            "artistName": "Ada Lane"
                                        },
                                        "vibe": "joy"
                                    }
                                }, {
                                    "id": "i2",
                                    "link": "https://lyrette.app/i/p8Lm-2Rtv",
                                    "used": 0
                                }, {
                                    "id": "i3",
                                    "link": "https://lyrette.app/i/Zq4n-77ab",
                                    "label": "Book club",
                                    "usageLimit": 1,
                                    "used": 1
                                }])
                        opened: InvitesSheet.rows(invitesState, LocaleScope.texts)[0]
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteLinkCardRevoke"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteLinkCard {
                        id: c
                        confirming: true
                        invitesState: InvitesSheet.stateOf([{
                                    "id": "i1",
                                    "link": "https://lyrette.app/i/k3J9-xQ2w",
                                    "label": "For Sam",
                                    "usageLimit": 5,
                                    "used": 2,
                                    "letter": {
                                        "track": {
                                            "id": "t1",
                                            "status": "ready",
                                            "name": "Night Drive",
                                            "artistName": "Ada Lane"
                                        },
                                        "vibe": "joy"
                                    }
                                }, {
                                    "id": "i2",
                                    "link": "https://lyrette.app/i/p8Lm-2Rtv",
                                    "used": 0
                                }, {
                                    "id": "i3",
                                    "link": "https://lyrette.app/i/Zq4n-77ab",
                                    "label": "Book club",
                                    "usageLimit": 1,
                                    "used": 1
                                }])
                        opened: InvitesSheet.rows(invitesState, LocaleScope.texts)[1]
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteQrCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteQrCard {
                        id: c
                        invite: InvitesSheet.rows(InvitesSheet.stateOf([{
                                        "id": "i1",
                                        "link": "https://lyrette.app/i/k3J9-xQ2w",
                                        "label": "For Sam",
                                        "usageLimit": 5,
                                        "used": 2,
                                        "letter": {
                                            "track": {
                                                "id": "t1",
                                                "status": "ready",
                                                "name": "Night Drive",
                                                "artistName": "Ada Lane"
                                            },
                                            "vibe": "joy"
                                        }
                                    }, {
                                        "id": "i2",
                                        "link": "https://lyrette.app/i/p8Lm-2Rtv",
                                        "used": 0
                                    }, {
                                        "id": "i3",
                                        "link": "https://lyrette.app/i/Zq4n-77ab",
                                        "label": "Book club",
                                        "usageLimit": 1,
                                        "used": 1
                                    }]), LocaleScope.texts)[1]
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteQrCardLetter"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteQrCard {
                        id: c
                        invite: InvitesSheet.rows(InvitesSheet.stateOf([{
                                        "id": "i1",
                                        "link": "https://lyrette.app/i/k3J9-xQ2w",
                                        "label": "For Sam",
                                        "usageLimit": 5,
                                        "used": 2,
                                        "letter": {
                                            "track": {
                                                "id": "t1",
                                                "status": "ready",
                                                "name": "Night Drive",
                                                "artistName": "Ada Lane"
                                            },
                                            "vibe": "joy"
                                        }
                                    }, {
                                        "id": "i2",
                                        "link": "https://lyrette.app/i/p8Lm-2Rtv",
                                        "used": 0
                                    }, {
                                        "id": "i3",
                                        "link": "https://lyrette.app/i/Zq4n-77ab",
                                        "label": "Book club",
                                        "usageLimit": 1,
                                        "used": 1
                                    }]), LocaleScope.texts)[0]
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteLimitDial"
                Column {
                    anchors.centerIn: parent
                    width: 360
                    spacing: 24
                    Repeater {
                        model: [0, 1, 100]
                        Rectangle {
                            required property int modelData
                            width: parent.width
                            height: 72
                            radius: 16
                            color: AppThemeContext.colors.surfaceContainer
                            InviteLimitDial {
                                x: 12
                                y: 12
                                width: parent.width - 24
                                Component.onCompleted: model.jumpTo(parent.modelData)
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteWelcomeCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteWelcomeCard {
                        id: c
                        preview: {
                            "name": "Kai Moreno",
                            "username": "kai",
                            "initial": "K",
                            "hasLetter": true,
                            "vibe": "tenderness"
                        }
                    }
                }
            }
        }
    ]
}
