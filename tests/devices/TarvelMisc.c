/* Stand-in for the outside payload transform the devices share with HollixManager. Its own
   inverse, and every byte changes by its position and by the length of the call, so a missing,
   shifted or wrong-length call garbles what the other side reads. device_standin.py holds the same. */

int __cdecl TarvelCrypt(unsigned char* bytes, int length)
{
    int i;
    if (bytes == 0 || length <= 0)
        return 0;
    for (i = 0; i < length; ++i)
        bytes[i] ^= (unsigned char)((i * 37 + length * 11 + 0x5C) % 255 + 1);
    return length;
}
