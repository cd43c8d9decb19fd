/*
 * Builds a fixed piece of a switch session as raw terminal bytes, the same on each call. It mixes
 * text styles, basic, indexed and direct colours, and wide characters written as UTF-8 bytes. A
 * strip of coloured cells is made first and then put in place of a marker in the text.
 */
#include "tools/pentrel_shot/device_output.h"

#include <QString>

QByteArray deviceOutput()
{
    QByteArray palette;
    // Each cell is a blank on its own background colour. Indexes 16 to 231 are the colour cube of
    // a 256-colour terminal, and every fourth one gives 216 / 4 = 54 cells, the last being 228.
    for (int colour = 16; colour < 232; colour += 4)
        palette += QStringLiteral("\x1b[48;5;%1m ").arg(colour).toLatin1();
    // Without this reset the last background would run on into the text after the strip.
    palette += "\x1b[0m";

    // A hex escape takes in as many hex digits as follow it. "\x1b" ends at the '[', but a letter
    // from a to f or a digit right after an escape would become part of it. The text ends with a
    // prompt and no line end, which leaves the cursor behind it.
    QByteArray text =
        "\x1b[1mcore-sw1#\x1b[0m show interfaces status\r\n"
        "\r\n"
        "\x1b[1;4mPort      Name               Status       Vlan  Duplex Speed Type\x1b[0m\r\n"
        "Gi1/0/1   uplink-core1       \x1b[32mconnected\x1b[0m    trunk a-full a-10G 10GBase-SR\r\n"
        "Gi1/0/2   uplink-core2       \x1b[32mconnected\x1b[0m    trunk a-full a-10G 10GBase-SR\r\n"
        "Gi1/0/3   ap-floor3          \x1b[31mnotconnect\x1b[0m   30    auto   auto  10/100/1000BaseTX\r\n"
        "Gi1/0/4   printer-2f         \x1b[33merr-disabled\x1b[0m 40    auto   auto  10/100/1000BaseTX\r\n"
        "Gi1/0/5   \x1b[2mspare\x1b[0m              \x1b[2mdisabled\x1b[0m     1     auto   auto  10/100/1000BaseTX\r\n"
        "\r\n"
        "\x1b[1mcore-sw1#\x1b[0m show logging | include %\r\n"
        "\x1b[36m*Dec 18 22:01:07:\x1b[0m \x1b[41;97m %LINK-3-UPDOWN \x1b[0m Interface Gi1/0/3, changed state to \x1b[1;31mdown\x1b[0m\r\n"
        "\x1b[36m*Dec 18 22:01:09:\x1b[0m \x1b[43;30m %SYS-4-CONFIG \x1b[0m Configured from console by \x1b[3madmin\x1b[0m\r\n"
        "\x1b[36m*Dec 18 22:02:15:\x1b[0m \x1b[42;30m %LINEPROTO-5-UPDOWN \x1b[0m Line protocol on Gi1/0/1, changed state to \x1b[1;32mup\x1b[0m\r\n"
        "\r\n"
        "\x1b[1mcore-sw1#\x1b[0m show env all\r\n"
        "Fan 1  \x1b[32mOK\x1b[0m    Fan 2  \x1b[32mOK\x1b[0m    Fan 3  \x1b[7m FAULTY \x1b[0m   PSU \x1b[38;5;208m78%\x1b[0m  Temp \x1b[38;2;255;105;180m54C\x1b[0m\r\n"
        "256 colours: @@256@@\r\n"
        "Wide text: \xe6\xa0\xb8\xe5\xbf\x83\xe4\xba\xa4\xe6\x8d\xa2\xe6\x9c\xba \xe3\x82\xb9\xe3\x82\xa4\xe3\x83\x83\xe3\x83\x81  bold \x1b[1mBOLD\x1b[0m  faint \x1b[2mfaint\x1b[0m  inverse \x1b[7minverse\x1b[0m  \x1b[4munderline\x1b[0m\r\n"
        "\r\n"
        "\x1b[1mcore-sw1#\x1b[0m ";
    // The marker must be spelled as in the text above, or it would stay visible in the output.
    text.replace("@@256@@", palette);
    return text;
}
