#include "sampledata/DefTablesWriter.h"

#include "sampledata/SampleArt.h"
#include "sampledata/SampleBodies.h"

#include <initializer_list>

namespace sampledata
{

namespace
{

TextFile Lines(std::string name, std::initializer_list<std::string> lines)
{
    TextFile file{std::move(name), {}};
    for (const std::string& line : lines)
        file.text += line + "\r\n";
    return file;
}

std::string Num(int value)
{
    return std::to_string(value);
}

} // namespace

std::vector<TextFile> BuildDefTables()
{
    const std::string staticArt = Num(0x4000 + item::kChairFacing2);
    return {
        // Sounds without data of their own play one that exists.
        Lines("sound.def",
              {"# sound {replacements} hue", "1000 {18} 0", "1001 {81, 85} 0 # either button sound"}),
        Lines("gump.def", {"# gump {replacements} hue", "50999 {" + Num(50000 + kShirtAnimationId) + "} 0"}),
        // Action remaps per body type: animal, people, monster, sea monster.
        Lines("anim1.def", {"# animal actions", "10 {5} 0"}),
        Lines("anim2.def", {"# people actions", "31 {16} 0", "32 {9} 0"}),
        Lines("anim3.def", {"# monster actions", "5 {4} 0"}),
        Lines("anim4.def", {"# sea monster actions", "6 {2} 0"}),
        // Art ids without art: a third chair shows the first one, a hued barrel stands in for a keg.
        Lines("art.def", {"# art id {replacements} hue", Num(0x4000 + 2896) + " {" + staticArt + "} 0",
                          Num(0x4000 + 3711) + " {" + Num(0x4000 + item::kBarrel) + "} 1109"}),
        Lines("texterr.def", {"# land graphic {textures} hue", "600 {3} 0"}),
        // Body 402 is drawn as the male human with a pale hue; body 202 as the animal.
        Lines("body.def", {"# body {replacements} hue", "402 {400} 946", "202 {201} 0"}),
        Lines("corpse.def", {"# corpse body {replacements} hue", "402 {400} 946"}),
        // Body 403 is served by body 400 of the second animation file.
        Lines("bodyconv.def", {"# body anim2 anim3 anim4 anim5", Num(body::kGuard) + "\t400\t-1\t-1\t-1",
                               Num(body::kKnight) + "\t400\t-1\t-1\t-1",
                               Num(body::kBlueMonster) + "\t-1\t" + Num(body::kMonster) + "\t-1\t-1",
                               Num(body::kGreyAnimal) + "\t-1\t-1\t" + Num(body::kAnimal) + "\t-1",
                               Num(body::kRobed) + "\t-1\t-1\t-1\t" + Num(body::kHumanMale)}),
        // The female body wears the shirt's picture with its own paperdoll gump.
        Lines("Equipconv.def",
              {"# body graphic converted gump hue", Num(body::kHumanFemale) + "\t" + Num(kShirtAnimationId) +
                                                        "\t" + Num(kShirtAnimationId) + "\t-1\t0"}),
        Lines("mobtypes.txt",
              {"# body type flags", Num(body::kMonster) + "\tMONSTER\t0", Num(body::kAnimal) + "\tANIMAL\t0",
               Num(202) + "\tANIMAL\t0", Num(body::kHumanMale) + "\tHUMAN\t0",
               Num(body::kHumanFemale) + "\tHUMAN\t0", Num(402) + "\tHUMAN\t0",
               Num(body::kGuard) + "\tHUMAN\t0", Num(kShirtAnimationId) + "\tEQUIPMENT\t0",
               Num(body::kKnight) + "\tHUMAN\t0", Num(body::kMount) + "\tANIMAL\t0",
               Num(body::kBlueMonster) + "\tMONSTER\t0", Num(body::kGreyAnimal) + "\tANIMAL\t0",
               Num(body::kRobed) + "\tHUMAN\t0", Num(outfit::kTrousersAnimationId) + "\tEQUIPMENT\t0",
               Num(outfit::kCapAnimationId) + "\tEQUIPMENT\t0"}),
    };
}

} // namespace sampledata
