# What screen readers see of covered items: the semantics blocker and the item's accessible face.
# Paths are relative to halcy/.

halcy_library(halcy_semantics
  SOURCES
    semantics/accessible_faces.cpp semantics/accessible_faces.h
    semantics/item_accessible.cpp semantics/item_accessible.h
    semantics/item_faces.h
    semantics/semantics_blocker.cpp semantics/semantics_blocker.h
  PRIVATE_LINKS Qt6::QuickPrivate
  FACE semantics/semantics_blocker.h semantics/accessible_faces.h semantics/item_faces.h)
