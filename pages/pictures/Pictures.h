#pragma once
// The program's 16 x 16 pictures, drawn in code so they stay crisp at any screen scale.
// An entry or index outside its list gives a null QIcon.

#include <QIcon>

QIcon HeadGearPicture(int entry);    // entry of HeadGearNames, 0..21
QIcon BodyArmorPicture(int entry);   // entry of BodyArmorNames, 0..20
QIcon WristArmorPicture(int entry);  // entry of WristArmorNames, 0..20
// 0 nobody (fully transparent), 1 Boy, 2 Girl, 3 Sprite, 4 a cross.
QIcon EquipPicture(int index);
// The party page's items by item number: 0..5, 10 and 11 (the "?" item).
QIcon ItemPicture(int item);
// The program's own icon, for the window and the desktop entry.
QIcon ProgramIcon();
